/*
 * Parses a character range into a Json::Value with a default-configured reader, handing back the
 * parser's messages only on failure.
 */
#include "storage/JsonText.h"

#include <memory>

bool parseJsonText(const char* begin, const char* end, Json::Value& root, std::string* errors) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string message;
    const bool parsed = reader->parse(begin, end, &root, &message);
    if (!parsed && errors) *errors = message;
    return parsed;
}
