// The processors of the request API's answers: each casts the message to its class and
// hands it to the answers' target it was made for (null when the class does not match,
// which the target ignores). Nothing registers itself: the activity manager calls
// registerActivityAnswers when it starts, which fills both process-wide registries (the
// answers' message classes and these processors bound to that manager), so the calls run
// one way, from the manager down to the registries.
#pragma once

#include "net/Processor.h"

#include <memory>

class S2CAdActivity;
class S2CAdControll;
class S2CDailyLogin;
class S2CMessageActivity;

// What the answers are applied to; the activity manager is one. Each ignores null.
class ActivityAnswers {
public:
    virtual ~ActivityAnswers() = default;
    virtual void onMessageActivity(const S2CMessageActivity* msg) = 0;
    virtual void onAdActivity(const S2CAdActivity* msg) = 0;
    virtual void onDailyLogin(const S2CDailyLogin* msg) = 0;
    virtual void onGetAdControll(const S2CAdControll* msg) = 0;
};

class S2CErrorMessageProcessor : public Processor {
public:
    void process(Protocol* protocol) const override;  // nothing to do
};

class S2CMessageActivityProcessor : public Processor {
public:
    explicit S2CMessageActivityProcessor(ActivityAnswers& target) : target_(target) {}
    void process(Protocol* protocol) const override;

private:
    ActivityAnswers& target_;
};

class S2CAdActivityProcessor : public Processor {
public:
    explicit S2CAdActivityProcessor(ActivityAnswers& target) : target_(target) {}
    void process(Protocol* protocol) const override;

private:
    ActivityAnswers& target_;
};

class S2CDailyLoginProcessor : public Processor {
public:
    explicit S2CDailyLoginProcessor(ActivityAnswers& target) : target_(target) {}
    void process(Protocol* protocol) const override;

private:
    ActivityAnswers& target_;
};

class S2CAdControllProcessor : public Processor {
public:
    explicit S2CAdControllProcessor(ActivityAnswers& target) : target_(target) {}
    void process(Protocol* protocol) const override;

private:
    ActivityAnswers& target_;
};

// Registers the factories of the answers' message classes (the error message, the two
// activities, the daily login and the ad control) under their types. Idempotent; what
// decodes these answers without an activity manager (a tool, a test) calls it first.
void registerActivityProtocols();

// The answers' processors, bound to one target and registered under their types while
// this object lives; destroying it removes those of them still registered (a later
// registration for another target is left alone).
class ActivityAnswerRegistration {
public:
    explicit ActivityAnswerRegistration(ActivityAnswers& target);
    ~ActivityAnswerRegistration();
    ActivityAnswerRegistration(const ActivityAnswerRegistration&) = delete;
    ActivityAnswerRegistration& operator=(const ActivityAnswerRegistration&) = delete;

    // Whether every processor of this registration is still the one registered.
    bool isCurrent() const;

private:
    S2CErrorMessageProcessor error_;
    S2CMessageActivityProcessor message_;
    S2CAdActivityProcessor ad_;
    S2CDailyLoginProcessor dailyLogin_;
    S2CAdControllProcessor adControl_;
};

// Registers the message classes and the processors bound to `target`.
std::unique_ptr<ActivityAnswerRegistration> registerActivityAnswers(ActivityAnswers& target);
