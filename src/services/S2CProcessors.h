// The processors of the request API's answers: each casts the message to its class and
// hands it to the activity manager (null when the class does not match, which the
// manager ignores). They are registered under their types while the library loads.
#pragma once

#include "net/Processor.h"

class S2CErrorMessageProcessor : public Processor {
public:
    void process(Protocol* protocol) const override;  // nothing to do
};

class S2CMessageActivityProcessor : public Processor {
public:
    void process(Protocol* protocol) const override;
};

class S2CAdActivityProcessor : public Processor {
public:
    void process(Protocol* protocol) const override;
};

class S2CDailyLoginProcessor : public Processor {
public:
    void process(Protocol* protocol) const override;
};

class S2CAdControllProcessor : public Processor {
public:
    void process(Protocol* protocol) const override;
};

// Whether every processor above is the one registered for its type. The activity manager
// asks at start, which also keeps this unit (and its registrations) in every program
// that uses the manager.
bool serviceProcessorsRegistered();
