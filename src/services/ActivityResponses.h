// The answers of the request API the client understands. registerActivityProtocols
// (S2CProcessors.h) registers each, the ad control S2CAdControll included, with a
// factory under its type, so a received body is rebuilt as its class; the processors of
// S2CProcessors.h hand them to the activity manager that registered them. A response's type is its request's plus one.
#pragma once

#include "base/JsonRecord.h"
#include "net/Protocol.h"

#include <cstdint>
#include <string>

class S2CErrorMessage : public JsonRecord<S2CErrorMessage, Protocol> {
public:
    static constexpr int32_t kType = 1;
    S2CErrorMessage() : JsonRecord(kType) {}
    ~S2CErrorMessage() override;  // out of line: see ActivityResponses.cpp

    // base, "error"
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("error", self.error);
    }

    int32_t error = 0;
};

class S2CMessageActivity : public JsonRecord<S2CMessageActivity, Protocol> {
public:
    static constexpr int32_t kType = 15;
    S2CMessageActivity() : JsonRecord(kType) {}
    ~S2CMessageActivity() override;  // out of line: see ActivityResponses.cpp

    // Base, "version", "showTimes", "showPlace", "showInterval", "title", "text".
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("version", self.version)("showTimes", self.showTimes)("showPlace", self.showPlace)(
            "showInterval", self.showInterval)("title", self.title)("text", self.text);
    }

    uint32_t version = 0;         // identifies the activity; 0: none
    unsigned char showTimes = 0;  // an 8-bit field: only the low byte of the number
    unsigned char showPlace = 0;  // likewise; 0: anywhere
    int32_t showInterval = 0;     // seconds between two showings
    std::string title;
    std::string text;
};

class S2CAdActivity : public JsonRecord<S2CAdActivity, Protocol> {
public:
    static constexpr int32_t kType = 16;
    S2CAdActivity() : JsonRecord(kType) {}
    ~S2CAdActivity() override;  // out of line: see ActivityResponses.cpp

    // Base, "version", "showTimes", "showPlace", "showInterval", "size", "touchtype",
    // "url", "path".
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("version", self.version)("showTimes", self.showTimes)("showPlace", self.showPlace)(
            "showInterval", self.showInterval)("size", self.size)("touchtype", self.touchtype)(
            "url", self.url)("path", self.path);
    }

    uint32_t version = 0;
    int32_t showTimes = 0;
    int32_t showPlace = 0;
    int32_t showInterval = 0;
    int32_t size = 0;        // bytes of the picture
    uint32_t touchtype = 0;  // 2: a touch opens url
    std::string url;
    std::string path;  // the picture's path on the resource servers
};

class S2CDailyLogin : public JsonRecord<S2CDailyLogin, Protocol> {
public:
    static constexpr int32_t kType = 20;
    S2CDailyLogin() : JsonRecord(kType) {}
    ~S2CDailyLogin() override;  // out of line: see ActivityResponses.cpp

    // base, "activityId", "curTime"
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("activityId", self.activityId)("curTime", self.curTime);
    }

    uint32_t activityId = 0;
    uint32_t curTime = 0;
};
