// Parsing JSON text into a value, the one way every loader of the game's JSON files and
// stored documents reads it (strict enough to refuse broken text, with the reason), and
// writing a value as one line of JSON, as the hosts print their answers.
#pragma once

#include <json/json.h>

#include <string>

// True when [begin, end) is one JSON document; its value goes to root. Malformed text
// and text nested deeper than the reader allows (1000 levels) are failures; the reason
// goes to errors when given. Never throws.
bool parseJsonText(const char* begin, const char* end, Json::Value& root,
                   std::string* errors = nullptr);

inline bool parseJsonText(const std::string& text, Json::Value& root,
                          std::string* errors = nullptr) {
    return parseJsonText(text.data(), text.data() + text.size(), root, errors);
}

// The same with the nesting allowed lowered to maxDepth levels, for text from outside
// parsed on a thread whose stack is smaller than the main thread's: a document nested
// deeper is a failure.
bool parseJsonText(const char* begin, const char* end, Json::Value& root, std::string* errors,
                   int maxDepth);

// The value as JSON text on one line, without indentation or a trailing newline.
std::string compactJsonText(const Json::Value& value);
