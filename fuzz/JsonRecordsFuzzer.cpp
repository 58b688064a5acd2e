// The JSON records decoder: the input is parsed as JSON and decoded through JsonStream
// into each stored or received record (a game result, the player settings, the
// server's ad-control message). Where a decode succeeds, the record must survive being
// written as text and read back unchanged, as it does when it is stored and loaded.
#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "base/JsonStream.h"
#include "base/JsonText.h"
#include "services/S2CAdControll.h"
#include "storage/GameData.h"

namespace {

bool parse(const std::string& text, Json::Value& root) {
    return parseJsonText(text, root);
}

Json::Value encoded(const JsonObj& record) {
    Json::Value value;
    JsonStream stream(value);
    record.encode(stream);
    return value;
}

template <class Record>
void decodeAndRoundTrip(const Json::Value& root) {
    Record decoded;
    try {
        decoded.decode(JsonStream(root));
    } catch (const Json::Exception&) {
        // A member of a type that does not convert: callers treat the text as unreadable.
        return;
    }
    const Json::Value written = encoded(decoded);
    Json::Value reread;
    FUZZ_CHECK(parse(written.toStyledString(), reread));
    // What the record wrote itself it must read back, or a stored copy would be lost.
    Record again;
    bool readBack = true;
    try {
        again.decode(JsonStream(reread));
    } catch (const Json::Exception&) {
        readBack = false;
    }
    FUZZ_CHECK(readBack);
    FUZZ_CHECK(encoded(again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json::Value root;
    if (!parse(std::string(reinterpret_cast<const char*>(data), size), root)) return 0;
    decodeAndRoundTrip<GameData>(root);
    decodeAndRoundTrip<GameSetting>(root);
    decodeAndRoundTrip<S2CAdControll>(root);
    return 0;
}
