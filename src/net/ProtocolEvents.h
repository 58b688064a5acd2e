// The events of the protocol transport. A ProtocolEvent carries a finished request to
// the main thread, with its decoded message or none; a ProtocolErrorEvent tells the
// transport's listeners that a request yielded no message, with what they need to post
// it again unchanged.
#pragma once

#include "runtime/Event.h"

#include <cstdint>
#include <string>

class Protocol;
struct NetReq;

constexpr const char* kEventTypeNewProtocol = "kEventTypeNewProtocol";
constexpr const char* kEventTypeProtocolError = "kEventTypeProtocolError";

class ProtocolEvent : public Event {
public:
    explicit ProtocolEvent(const std::string& type) : Event(type) {}

    // The finished request; owned by the transport, valid while the event is delivered.
    const NetReq* req = nullptr;
    // The decoded message, or null when the request failed or the body did not decode;
    // owned by the transport and deleted after delivery.
    Protocol* protocol = nullptr;
};

class ProtocolErrorEvent : public Event {
public:
    ProtocolErrorEvent(const std::string& type, const std::string& url, const std::string& body,
                       int32_t protocolType)
        : Event(type), url(url), body(body), protocolType(protocolType) {}

    const std::string url;
    const std::string body;  // the scrambled request body, as it was sent
    const int32_t protocolType;
};
