// Reading requests and answering them from the folder of JSON answers.
#include "ScriptAnswers.h"

#include "base/JsonText.h"
#include "runtime/Rc4.h"
#include "runtime/Utils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace devserver {
namespace {

// Requests come from outside: no deeper nesting than the client itself accepts.
constexpr int kMaxRequestDepth = 64;

// "/activity/get_ad_activity.php" -> "get_ad_activity.json".
std::string answerFileOf(const std::string& scriptPath) {
    // Without a slash rfind() gives npos, and adding 1 wraps to 0, so the whole name is kept.
    std::string name = scriptPath.substr(scriptPath.rfind('/') + 1);
    const size_t dot = name.rfind(".php");
    if (dot != std::string::npos) name.erase(dot);
    return name + ".json";
}

// The type is used directly as an index into PROTOCOL_NAMES with no range check, so pass only
// numbers known to be in the table.
RequestScript scriptOf(int32_t type) {
    return RequestScript{type, PROTOCOL_NAMES[type], answerFileOf(PROTOCOL_NAMES[type])};
}

}  // namespace

ScriptAnswers::ScriptAnswers(const std::string& folder, const std::string& requestKey,
                             const std::string& responseKey)
    : requestKey_(requestKey), responseKey_(responseKey) {
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    // As in the resource tree, a folder that cannot be resolved leaves folder_ empty.
    if (!error && fs::is_directory(canonical, error)) folder_ = canonical.string();
}

const std::vector<RequestScript>& ScriptAnswers::scripts() {
    // Message, ad and challenge activities, core update, daily login, ad control.
    static const std::vector<RequestScript> all = {scriptOf(14), scriptOf(15), scriptOf(16),
                                                   scriptOf(18), scriptOf(19), scriptOf(26)};
    // The list is built once, on the first call, and never changes, so callers may keep pointers
    // to its elements, as DevServer::handle() does.
    return all;
}

// RC4 combines the data with a key stream by XOR, so this one function both scrambles and
// unscrambles. Each call needs a fresh state, because the stream must start from its beginning for
// every message; the output is as long as the input.
std::string ScriptAnswers::scramble(const std::string& key, const std::string& data) {
    std::string out(data.size(), '\0');
    Rc4State state;
    rc4_init(&state, reinterpret_cast<const uint8_t*>(key.data()), key.size());
    rc4_crypt(&state, reinterpret_cast<const uint8_t*>(data.data()),
              reinterpret_cast<uint8_t*>(&out[0]), data.size());
    return out;
}

bool ScriptAnswers::readAnswer(const RequestScript& script, std::string& text, Json::Value& value,
                               std::string& why, bool& missing) const {
    const std::string path = folder_ + "/" + script.answerFile;
    // The file is opened anew for each request, so an edited answer takes effect without a
    // restart. Binary mode keeps its bytes unchanged.
    std::ifstream in(path, std::ios::binary);
    // Kept apart from the other failures so that answer() can send 404 for a file that does not
    // open and 500 for one with bad content.
    missing = !in;
    if (missing) {
        why = "no answer file " + path;
        return false;
    }
    std::ostringstream data;
    data << in.rdbuf();
    text = data.str();
    std::string errors;
    if (!parseJsonText(text, value, &errors)) {
        why = path + " is not valid JSON: " + errors;
        return false;
    }
    // Valid JSON of another kind, such as a list, is rejected as well.
    if (!value.isObject()) {
        why = path + " is not a JSON object";
        return false;
    }
    return true;
}

std::string ScriptAnswers::problemWith(const RequestScript& script) const {
    std::string text, why;
    Json::Value value;
    bool missing = false;
    return readAnswer(script, text, value, why, missing) ? "" : why;
}

ScriptAnswers::Answer ScriptAnswers::answer(const RequestScript& script,
                                            const std::string& body) const {
    Answer answer;
    const std::string plain = scramble(requestKey_, body);
    Json::Value request;
    if (!parseJsonText(plain.data(), plain.data() + plain.size(), request, nullptr,
                       kMaxRequestDepth) ||
        !request.isObject()) {
        // A body scrambled with another key turns into noise here, which is why the note names the
        // request key.
        answer.status = 400;
        answer.note = "the body does not unscramble to a JSON object under the request key";
        return answer;
    }
    // Copied before the lookup below, because operator[] on a non-const Json::Value adds a null
    // "type" when there is none, and the report should show what was sent.
    answer.request = request;
    const Json::Value& type = request["type"];
    // A wrong type is only noted and the script still answers. The note ends in "; " so that a
    // reading problem can be appended.
    if (!type.isInt() || type.asInt() != script.requestType) {
        answer.note = "a request of type " + compactJsonText(type) + " at the script of type " +
                      std::to_string(script.requestType) + "; ";
    }
    std::string text, why;
    Json::Value value;
    bool missing = false;
    if (!readAnswer(script, text, value, why, missing)) {
        answer.status = missing ? 404 : 500;
        answer.note += why;
        return answer;
    }
    // The file's own text is sent, not the parsed value, so its spacing and key order reach the
    // client.
    answer.body = scramble(responseKey_, text);
    return answer;
}

}  // namespace devserver
