// What the protocol tests share: a pair of test keys installed as the deployment's,
// the scrambling a server does with them, and two small message classes (a request and
// the reply a test server sends back).
#pragma once

#include "base/JsonStream.h"
#include "base/JsonText.h"
#include "net/Protocol.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Rc4.h"

#include <json/json.h>

#include <cstdint>
#include <string>

namespace protocol_fixtures {

inline const std::string kRequestKey = "test-request-key-28-chars-ok";    // 28 characters
inline const std::string kResponseKey = "test-response-key-29-chars-ok";  // 29 characters

// Installs the test keys as the deployment settings in use.
inline void installTestKeys() {
    DeploymentSettings settings;
    settings.requestKey = kRequestKey;
    settings.responseKey = kResponseKey;
    DeploymentSettings::install(settings);
}

inline std::string rc4(const std::string& key, const std::string& data) {
    Rc4State state;
    rc4_init(&state, reinterpret_cast<const uint8_t*>(key.data()), key.size());
    std::string out(data.size(), '\0');
    rc4_crypt(&state, reinterpret_cast<const uint8_t*>(data.data()),
              reinterpret_cast<uint8_t*>(&out[0]), data.size());
    return out;
}

// A response body as the server sends it: JSON text under the response key.
inline std::string serverScrambled(const std::string& jsonText) {
    return rc4(kResponseKey, jsonText);
}

// A request body as the server reads it: the text under the request key.
inline std::string serverUnscrambled(const std::string& body) {
    return rc4(kRequestKey, body);
}

constexpr int32_t kQuestionType = 900;
constexpr int32_t kAnswerType = 901;

// A request with one string field.
class Question : public Protocol {
public:
    Question() : Protocol(kQuestionType) {}
    explicit Question(std::string text) : Protocol(kQuestionType), text(std::move(text)) {}
    void encode(JsonStream& stream) const override {
        Protocol::encode(stream);
        stream.push("text", text);
    }
    void decode(JsonStream const& stream) override {
        Protocol::decode(stream);
        stream.pop("text", text);
    }
    std::string text;
};

// A reply with a string and a number.
class Answer : public Protocol {
public:
    Answer() : Protocol(kAnswerType) {}
    void encode(JsonStream& stream) const override {
        Protocol::encode(stream);
        stream.push("text", text).push("number", number);
    }
    void decode(JsonStream const& stream) override {
        Protocol::decode(stream);
        stream.pop("text", text).pop("number", number);
    }
    std::string text;
    int32_t number = 0;
};

}  // namespace protocol_fixtures
