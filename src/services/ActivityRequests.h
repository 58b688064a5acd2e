// The requests the client posts to the request API, each constructed with its protocol
// type. The script path a request goes to is PROTOCOL_NAMES[type]; MsgMan builds and
// posts them. Only the exp and odds settings add fields of their own; the gift request
// is kept for the catalogue and sent by nothing.
#pragma once

#include "base/JsonRecord.h"
#include "services/C2SProto.h"

#include <cstdint>
#include <string>
#include <vector>

class C2SSendGift : public JsonRecord<C2SSendGift, C2SProto> {
public:
    static constexpr int32_t kType = 6;
    C2SSendGift() : JsonRecord(kType) {}

    // Base, then "giftType", "giftNum", "senderName", "receivers".
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("giftType", self.giftType)("giftNum", self.giftNum)("senderName", self.senderName)(
            "receivers", self.receivers);
    }

    int32_t giftType = 0;
    int32_t giftNum = 0;
    std::string senderName;
    std::vector<Account> receivers;
};

// An activity request with no fields of its own.
template <int32_t Type>
class C2SPlainActivity : public C2SActivity {
public:
    static constexpr int32_t kType = Type;
    C2SPlainActivity() : C2SActivity(Type) {}
};

using C2SMessageActivity = C2SPlainActivity<14>;
using C2SAdsActivity = C2SPlainActivity<15>;
using C2SChallengeActivity = C2SPlainActivity<16>;
using C2SCoreUpdateProtocol = C2SPlainActivity<18>;
using C2SDailyLoginProtocol = C2SPlainActivity<19>;
using C2SAdControllProtocol = C2SPlainActivity<26>;

class C2SExpSettingProtocol : public JsonRecord<C2SExpSettingProtocol, C2SActivity> {
public:
    static constexpr int32_t kType = 27;
    C2SExpSettingProtocol() : JsonRecord(kType) {}

    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("totalStars", self.totalStars)("minLevel", self.minLevel)("maxLevel", self.maxLevel)(
            "isPlayerForExpTest", self.isPlayerForExpTest)("isExpTestActive", self.isExpTestActive)(
            "expTestGroup", self.expTestGroup)("expE1", self.expE1)("expDt", self.expDt)(
            "expNormalScale", self.expNormalScale)("expKeyScale", self.expKeyScale);
    }

    int32_t totalStars = 0;
    int32_t minLevel = 0;
    int32_t maxLevel = 0;
    int32_t isPlayerForExpTest = 0;
    int32_t isExpTestActive = 0;
    int32_t expTestGroup = 0;
    int32_t expE1 = 0;
    int32_t expDt = 0;
    float expNormalScale = 0.0f;
    float expKeyScale = 0.0f;
};

class C2SOddsSettingProtocol : public JsonRecord<C2SOddsSettingProtocol, C2SActivity> {
public:
    static constexpr int32_t kType = 29;
    C2SOddsSettingProtocol() : JsonRecord(kType) {}

    // base, "totalStars", "oddsTestGroup"
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("totalStars", self.totalStars)("oddsTestGroup", self.oddsTestGroup);
    }

    int32_t totalStars = 0;
    int32_t oddsTestGroup = 0;
};
