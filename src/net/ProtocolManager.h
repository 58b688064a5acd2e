// The registry of received message classes: a factory per protocol type, so a received
// message is rebuilt as the class its type names. The services that receive a family of
// messages register its classes when they start (a ProtocolRegister object does the same
// for a class that wants its registration tied to an object's life, as tests do).
//
// Registration happens on the main thread while the network workers may be decoding, so
// the registry takes a lock of its own; nothing else is locked while it is held.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class Protocol;

// Makes a new message of one class.
using ProtocolFactory = std::unique_ptr<Protocol> (*)();

// The factory of a message class with a default constructor.
template <class Message>
std::unique_ptr<Protocol> makeProtocol() {
    return std::make_unique<Message>();
}

class ProtocolManager {
public:
    // The process-wide registry, created on first use and kept until the process ends.
    static ProtocolManager* getInstance();

    // Stores the factory of `type`, replacing an earlier one; a null factory removes it.
    void registerProtocol(int32_t type, ProtocolFactory factory);
    // The factory of `type`, or null.
    ProtocolFactory getProtocl(int32_t type) const;

private:
    ProtocolManager() = default;

    mutable std::mutex mutex_;
    std::map<int32_t, ProtocolFactory> factories_;
};

// Registers a factory when constructed.
class ProtocolRegister {
public:
    ProtocolRegister(int32_t type, ProtocolFactory factory);
};
