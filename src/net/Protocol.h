// A message exchanged with the game servers: a JSON record whose "type" member carries
// its protocol type. On the wire a message is the styled JSON text of the record
// scrambled with RC4, under the request key for what the client sends and under the
// response key for what it receives; both keys are deployment settings. Nothing frames
// the bytes: a request's POST body is exactly the scrambled text.
//
// A subclass's encode() calls its base class's encode() first and then pushes its own
// fields; its decode() pops the base's fields first, so "type" is always written and
// read. Received messages are rebuilt through the factories of ProtocolManager.
#pragma once

#include "base/JsonObj.h"

#include <cstdint>
#include <memory>
#include <string>

class Protocol : public JsonObj {
public:
    // Deepest nesting a received message may have; deeper text is refused unparsed.
    static constexpr int kMaxDecodeDepth = 64;

    explicit Protocol(int32_t type) : type(type) {}
    Protocol(const Protocol&) = default;
    Protocol& operator=(const Protocol&) = default;
    ~Protocol() override = default;

    // Pushes "type" as an integer.
    void encode(JsonStream& stream) const override;
    // Pops "type" as an integer.
    void decode(JsonStream const& stream) override;

    // The wire bytes of this message: its styled JSON text scrambled under the request
    // key. False (and `out` empty) when no request key is configured. A subclass's
    // encode(JsonStream&) hides this overload: call it through a Protocol reference.
    bool encode(std::string& out) const;

    // Rebuilds a received message from its scrambled bytes: a new object of the class
    // registered for its type, or null when the bytes do not
    // unscramble to a JSON object with a usable "type", the type has no factory, or the
    // message's fields do not read. Never throws.
    static std::unique_ptr<Protocol> decode(const char* data, int length);
    static std::unique_ptr<Protocol> decode(const std::string& data);

    // A new message of the class registered for `type`, or null when none is.
    static std::unique_ptr<Protocol> create(int32_t type);

    int32_t type;
};
