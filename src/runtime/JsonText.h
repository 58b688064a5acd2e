// Parsing JSON text into a value, the one way every loader of the game's JSON files and
// stored documents reads it (strict enough to refuse broken text, with the reason).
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
