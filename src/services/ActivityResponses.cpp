// Key order of the responses and the factories that rebuild them from received bodies.
#include "services/ActivityResponses.h"

#include "base/JsonStream.h"
#include "net/ProtocolManager.h"

namespace {

const ProtocolRegister registerError(S2CErrorMessage::kType, &makeProtocol<S2CErrorMessage>);
const ProtocolRegister registerMessage(S2CMessageActivity::kType,
                                       &makeProtocol<S2CMessageActivity>);
const ProtocolRegister registerAd(S2CAdActivity::kType, &makeProtocol<S2CAdActivity>);
const ProtocolRegister registerDailyLogin(S2CDailyLogin::kType, &makeProtocol<S2CDailyLogin>);

}  // namespace

void S2CErrorMessage::encode(JsonStream& stream) const {
    Protocol::encode(stream);
    stream.push("error", error);
}

void S2CErrorMessage::decode(JsonStream const& stream) {
    Protocol::decode(stream);
    stream.pop("error", error);
}

void S2CMessageActivity::encode(JsonStream& stream) const {
    Protocol::encode(stream);
    stream.push("version", version)
        .push("showTimes", showTimes)
        .push("showPlace", showPlace)
        .push("showInterval", showInterval)
        .push("title", title)
        .push("text", text);
}

void S2CMessageActivity::decode(JsonStream const& stream) {
    Protocol::decode(stream);
    stream.pop("version", version)
        .pop("showTimes", showTimes)
        .pop("showPlace", showPlace)
        .pop("showInterval", showInterval)
        .pop("title", title)
        .pop("text", text);
}

void S2CAdActivity::encode(JsonStream& stream) const {
    Protocol::encode(stream);
    stream.push("version", version)
        .push("showTimes", showTimes)
        .push("showPlace", showPlace)
        .push("showInterval", showInterval)
        .push("size", size)
        .push("touchtype", touchtype)
        .push("url", url)
        .push("path", path);
}

void S2CAdActivity::decode(JsonStream const& stream) {
    Protocol::decode(stream);
    stream.pop("version", version)
        .pop("showTimes", showTimes)
        .pop("showPlace", showPlace)
        .pop("showInterval", showInterval)
        .pop("size", size)
        .pop("touchtype", touchtype)
        .pop("url", url)
        .pop("path", path);
}

void S2CDailyLogin::encode(JsonStream& stream) const {
    Protocol::encode(stream);
    stream.push("activityId", activityId).push("curTime", curTime);
}

void S2CDailyLogin::decode(JsonStream const& stream) {
    Protocol::decode(stream);
    stream.pop("activityId", activityId).pop("curTime", curTime);
}
