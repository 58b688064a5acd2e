// The one JSON text parser. jsoncpp reports most faults through its result, but throws
// for some (a document nested deeper than its stack limit, for one); nothing may throw
// across components, so every fault of the text comes back as a failed parse.
#include "base/JsonText.h"

#include <exception>
#include <memory>

namespace {

// jsoncpp's own default nesting limit.
constexpr int kDefaultMaxDepth = 1000;

}  // namespace

bool parseJsonText(const char* begin, const char* end, Json::Value& root, std::string* errors) {
    return parseJsonText(begin, end, root, errors, kDefaultMaxDepth);
}

bool parseJsonText(const char* begin, const char* end, Json::Value& root, std::string* errors,
                   int maxDepth) {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = maxDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string message;
    bool parsed = false;
    try {
        parsed = reader->parse(begin, end, &root, &message);
    } catch (const std::exception& error) {
        message = error.what();
        root = Json::Value();
    }
    if (!parsed && errors) *errors = message;
    return parsed;
}

std::string compactJsonText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}
