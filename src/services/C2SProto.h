// The records every request of the client services carries. Account names a player on a
// platform; C2SProto is the base of the requests, with the client version, the platform
// and the player's account; C2SActivity is the base of the request API's activity
// requests and writes "version" and "platform" once more with its own values, which
// replace the base's in the JSON object, so the request carries the activity's version
// and platform beside the base's account.
#pragma once

#include "base/JsonObj.h"
#include "base/JsonRecord.h"
#include "net/Protocol.h"

#include <cstdint>
#include <string>

class Account : public JsonRecord<Account> {
public:
    Account() = default;
    Account(std::string platform, std::string identity)
        : platform(std::move(platform)), identity(std::move(identity)) {}

    // "platform", "identity"
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("platform", self.platform)("identity", self.identity);
    }

    std::string platform;
    std::string identity;
};

class C2SProto : public JsonRecord<C2SProto, Protocol> {
public:
    explicit C2SProto(int32_t type) : JsonRecord(type) {}

    // base, "version", "platform", "account"
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("version", self.version)("platform", self.platform)("account", self.account);
    }

    uint32_t version = 0;
    std::string platform;
    Account account;
};

class C2SActivity : public JsonRecord<C2SActivity, C2SProto> {
public:
    explicit C2SActivity(int32_t type) : JsonRecord(type) {}

    // Base, then "version", "appname", "platform" of the activity.
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("version", self.version)("appname", self.appname)("platform", self.platform);
    }

    // The activity's fields; they hide the base's of the same names.
    uint32_t version = 0;
    std::string appname;
    std::string platform;
};
