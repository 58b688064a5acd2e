// Reading the stored JSON documents so that one bad number does not cost the whole
// document: a number token the JSON reader refuses (out of double range such as 1e400 or
// 1e+9999, which is how the JSON library writes an infinity, NaN, a leading point such
// as .5) reads as null, so only the member that held it is lost.
#pragma once

#include <json/json.h>

#include <string>

enum class StoredText {
    Read,          // the text parsed as it is
    ReadWithLoss,  // it parsed once its unreadable number tokens were read as null
    Unreadable     // it does not parse at all (or is empty)
};

// Parses a stored document into root, as above.
StoredText parseStoredDocument(const std::string& text, Json::Value& root);

// The text with every number-like token outside strings that is not a finite JSON
// number replaced by null; replaced counts them.
std::string withUnreadableNumbersAsNull(const std::string& text, int& replaced);
