// The registry of received message classes: a factory per protocol type, so a received
// message is rebuilt as the class its type names. Each response message class places a
// static ProtocolRegister beside it; the manager is created on first use, so those
// registrations work whatever order the static initialisers of the units run in.
//
// The registry is filled while the library loads (or by a test before it posts) and
// only read afterwards, from any thread, without a lock.
#pragma once

#include <cstdint>
#include <map>

class Protocol;

// Makes a new message of one class, owned by the caller.
using ProtocolFactory = Protocol* (*)();

// The factory of a message class with a default constructor.
template <class Message>
Protocol* makeProtocol() {
    return new Message();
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

    std::map<int32_t, ProtocolFactory> factories_;
};

// Registers a factory when constructed; one static instance per response message class.
class ProtocolRegister {
public:
    ProtocolRegister(int32_t type, ProtocolFactory factory);
};
