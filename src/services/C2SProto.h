// The records every request of the client services carries. Account names a player on a
// platform; C2SProto is the base of the requests, with the client version, the platform
// and the player's account; C2SActivity is the base of the request API's activity
// requests and writes "version" and "platform" once more with its own values, which
// replace the base's in the JSON object, so the request carries the activity's version
// and platform beside the base's account.
#pragma once

#include "base/JsonObj.h"
#include "net/Protocol.h"

#include <cstdint>
#include <string>

class Account : public JsonObj {
public:
    Account() = default;
    Account(std::string platform, std::string identity)
        : platform(std::move(platform)), identity(std::move(identity)) {}

    void encode(JsonStream& stream) const override;  // "platform", "identity"
    void decode(JsonStream const& stream) override;

    std::string platform;
    std::string identity;
};

class C2SProto : public Protocol {
public:
    explicit C2SProto(int32_t type) : Protocol(type) {}

    void encode(JsonStream& stream) const override;  // base, "version", "platform", "account"
    void decode(JsonStream const& stream) override;

    uint32_t version = 0;
    std::string platform;
    Account account;
};

class C2SActivity : public C2SProto {
public:
    explicit C2SActivity(int32_t type) : C2SProto(type) {}

    // Base, then "version", "appname", "platform" of the activity.
    void encode(JsonStream& stream) const override;
    void decode(JsonStream const& stream) override;

    // The activity's fields; they hide the base's of the same names.
    uint32_t version = 0;
    std::string appname;
    std::string platform;
};
