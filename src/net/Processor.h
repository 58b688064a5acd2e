// What the client does with a received message: a stateless Processor per protocol
// type, held by ProcessorManager. Each processor class places a static
// ProcessorRegister beside it; the manager is created on first use, so registration
// does not depend on the order of static initialisation. Processors run on the main
// thread (the protocol transport delivers there) and must not keep the message.
#pragma once

#include <cstdint>
#include <map>

class Protocol;

class Processor {
public:
    virtual ~Processor() = default;
    // Applies a received message of the registered type to the client's state.
    virtual void process(Protocol* protocol) const = 0;

    // The processor registered for `type` in the process-wide manager, or null.
    static const Processor* getProcessor(int32_t type);
};

class ProcessorManager {
public:
    // The process-wide registry, created on first use and kept until the process ends.
    static ProcessorManager* getInstance();

    // Stores the processor of `type`, replacing an earlier one (not owned: registered
    // processors live for the whole process); null removes it.
    void registerProcessor(int32_t type, const Processor* processor);
    // The processor of `type`, or null.
    const Processor* getProcessor(int32_t type) const;

private:
    ProcessorManager() = default;

    std::map<int32_t, const Processor*> processors_;
};

// Registers a processor when constructed; one static instance per processor class,
// given a processor made once with new and never deleted.
class ProcessorRegister {
public:
    ProcessorRegister(int32_t type, const Processor* processor);
};
