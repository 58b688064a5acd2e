// The protocol decoder: the input is taken as the text a server would send, scrambled
// here under the response key (so the fuzzer's mutations and dictionary act on the JSON
// beneath the cipher), and decoded as a response; the raw input is decoded as well, as
// bytes that were never scrambled. Each decode gives null or a message of a registered
// type, never a crash, and a message that decodes must survive being encoded and
// decoded again: once written by the client, it reads back unchanged (request and
// response keys are the same here for that). The first writing may differ from what the
// server sent where the JSON writer normalises text (invalid UTF-8 in a string, say).
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "base/JsonStream.h"
#include "net/Protocol.h"
#include "net/ProtocolManager.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Rc4.h"
#include "services/ActivityResponses.h"
#include "services/S2CAdControll.h"

namespace {

const std::string kKey = "fuzz-protocol-key-29-chars-ok";

// One nested record of a message.
class Entry : public JsonObj {
public:
    void encode(JsonStream& stream) const override { stream.push("id", id).push("name", name); }
    void decode(JsonStream const& stream) override { stream.pop("id", id).pop("name", name); }
    int32_t id = 0;
    std::string name;
};

// A message with a field of each kind the messages use.
class Sample : public Protocol {
public:
    static constexpr int32_t kType = 900;
    Sample() : Protocol(kType) {}
    void encode(JsonStream& stream) const override {
        Protocol::encode(stream);
        stream.push("count", count).push("stamp", stamp).push("ratio", ratio).push("text", text);
        stream.push("entries", entries).push("child", child);
    }
    void decode(JsonStream const& stream) override {
        Protocol::decode(stream);
        entries.clear();
        stream.pop("count", count).pop("stamp", stamp).pop("ratio", ratio).pop("text", text);
        stream.pop("entries", entries).pop("child", child);
    }
    int32_t count = 0;
    int64_t stamp = 0;
    float ratio = 0;
    std::string text;
    std::vector<Entry> entries;
    Entry child;
};

Json::Value encodedValue(const Protocol& message) {
    Json::Value value;
    JsonStream stream(value);
    message.encode(stream);
    return value;
}

std::string scrambled(const std::string& text) {
    Rc4State state;
    rc4_init(&state, reinterpret_cast<const uint8_t*>(kKey.data()), kKey.size());
    std::string out(text.size(), '\0');
    rc4_crypt(&state, reinterpret_cast<const uint8_t*>(text.data()),
              reinterpret_cast<uint8_t*>(&out[0]), text.size());
    return out;
}

// Encodes the message and decodes what it wrote, which must succeed as the same type.
std::unique_ptr<Protocol> roundTrip(const Protocol& message) {
    std::string wire;
    FUZZ_CHECK(message.encode(wire));
    std::unique_ptr<Protocol> again(Protocol::decode(wire));
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(again->type == message.type);
    return again;
}

void checkDecode(const std::string& body) {
    std::unique_ptr<Protocol> message(Protocol::decode(body));
    if (!message) return;
    // Only the registered types decode: the sample and the service answers.
    const int32_t registered[] = {Sample::kType,
                                  0,
                                  S2CAdControll::kType,
                                  S2CErrorMessage::kType,
                                  S2CMessageActivity::kType,
                                  S2CAdActivity::kType,
                                  S2CDailyLogin::kType};
    FUZZ_CHECK(std::find(std::begin(registered), std::end(registered), message->type) !=
               std::end(registered));
    if (message->type == S2CAdControll::kType) {
        FUZZ_CHECK(dynamic_cast<S2CAdControll*>(message.get()) != nullptr);
    }
    std::unique_ptr<Protocol> written = roundTrip(*message);
    std::unique_ptr<Protocol> rewritten = roundTrip(*written);
    FUZZ_CHECK(encodedValue(*rewritten) == encodedValue(*written));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DeploymentSettings settings;
    settings.requestKey = kKey;
    settings.responseKey = kKey;
    DeploymentSettings::install(settings);
    ProtocolManager::getInstance()->registerProtocol(Sample::kType, &makeProtocol<Sample>);
    ProtocolManager::getInstance()->registerProtocol(0, &makeProtocol<Sample>);
    ProtocolManager::getInstance()->registerProtocol(S2CAdControll::kType,
                                                     &makeProtocol<S2CAdControll>);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    checkDecode(scrambled(input));
    checkDecode(input);
    return 0;
}
