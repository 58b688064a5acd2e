// What the client does with a received message: a Processor per protocol type, held by
// ProcessorManager. The service that owns a family of answers registers their processors
// when it starts, bound to itself, and removes them when it goes. Registration and
// processing are main-thread only (the protocol transport delivers there); a processor
// must not keep the message.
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

    // Stores the processor of `type`, replacing an earlier one (not owned: it must stay
    // alive while registered); null removes it.
    void registerProcessor(int32_t type, const Processor* processor);
    // The processor of `type`, or null.
    const Processor* getProcessor(int32_t type) const;

private:
    ProcessorManager() = default;

    std::map<int32_t, const Processor*> processors_;
};

// Registers a processor when constructed.
class ProcessorRegister {
public:
    ProcessorRegister(int32_t type, const Processor* processor);
};
