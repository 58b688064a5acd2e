// The protocol codec: styled JSON text scrambled with RC4 one way, unscrambled and
// checked the other. Every fault of received bytes (wrong key, broken or too deeply
// nested text, a value that is not an object, a "type" that is neither a number nor a
// boolean, an unregistered type, fields of the wrong kind) ends as a null result.
#include "net/Protocol.h"

#include "base/JsonStream.h"
#include "base/JsonText.h"
#include "net/ProtocolManager.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Rc4.h"

#include "engine/platform/Log.h"

#include <json/json.h>

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace {

const char* const kTag = "Protocol";

// XORs the RC4 key stream of `key`, started afresh, over `length` bytes.
std::string scramble(const std::string& key, const char* data, size_t length) {
    Rc4State state;
    rc4_init(&state, reinterpret_cast<const uint8_t*>(key.data()), key.size());
    std::string out(length, '\0');
    rc4_crypt(&state, reinterpret_cast<const uint8_t*>(data), reinterpret_cast<uint8_t*>(&out[0]),
              length);
    return out;
}

// The protocol type a parsed message names: a missing "type" is type 0, a number is
// truncated toward zero, a boolean is 0 or 1. False when "type" is anything else or a
// number outside the 32-bit range.
bool protocolTypeOf(const Json::Value& message, int32_t& type) {
    if (!message.isMember("type")) {
        type = 0;
        return true;
    }
    const Json::Value& value = message["type"];
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    switch (value.type()) {
        case Json::booleanValue:
            type = value.asBool() ? 1 : 0;
            return true;
        case Json::intValue:
            if (value.asInt64() < kMin || value.asInt64() > kMax) return false;
            type = static_cast<int32_t>(value.asInt64());
            return true;
        case Json::uintValue:
            if (value.asUInt64() > static_cast<uint64_t>(kMax)) return false;
            type = static_cast<int32_t>(value.asUInt64());
            return true;
        case Json::realValue: {
            const double truncated = std::trunc(value.asDouble());
            if (!(truncated >= kMin && truncated <= kMax)) return false;  // NaN fails too
            type = static_cast<int32_t>(truncated);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void Protocol::encode(JsonStream& stream) const {
    stream.push("type", type);
}

void Protocol::decode(JsonStream const& stream) {
    stream.pop("type", type);
}

bool Protocol::encode(std::string& out) const {
    out.clear();
    const std::string& key = DeploymentSettings::current().requestKey;
    if (key.empty()) {
        ENGINE_LOGE(kTag, "no request key in the deployment settings: message %d not encoded",
                    type);
        return false;
    }
    Json::Value root;
    JsonStream stream(root);
    encode(stream);
    const std::string text = root.toStyledString();
    out = scramble(key, text.data(), text.size());
    return true;
}

std::unique_ptr<Protocol> Protocol::decode(const char* data, int length) {
    const std::string& key = DeploymentSettings::current().responseKey;
    if (key.empty()) {
        ENGINE_LOGE(kTag, "no response key in the deployment settings: response not decoded");
        return nullptr;
    }
    if (data == nullptr || length <= 0) return nullptr;
    const std::string text = scramble(key, data, static_cast<size_t>(length));
    Json::Value root;
    if (!parseJsonText(text.data(), text.data() + text.size(), root, nullptr, kMaxDecodeDepth) ||
        !root.isObject()) {
        return nullptr;
    }
    int32_t messageType = 0;
    if (!protocolTypeOf(root, messageType)) return nullptr;
    std::unique_ptr<Protocol> message = create(messageType);
    if (!message) return nullptr;
    try {
        const JsonStream stream(root);
        message->decode(stream);
    } catch (const std::exception& error) {
        // A member of the wrong kind (a string where a number belongs, say).
        ENGINE_LOGW(kTag, "message of type %d does not read: %s", messageType, error.what());
        return nullptr;
    }
    return message;
}

std::unique_ptr<Protocol> Protocol::decode(const std::string& data) {
    if (data.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
    return decode(data.data(), static_cast<int>(data.size()));
}

std::unique_ptr<Protocol> Protocol::create(int32_t type) {
    const ProtocolFactory factory = ProtocolManager::getInstance()->getProtocl(type);
    return factory ? factory() : nullptr;
}
