// The lenient reading of stored documents: a strict parse first, then, when that fails,
// a parse of the text with its unreadable number tokens read as null.
#include "storage/StoredDocument.h"

#include "base/JsonText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// Letters count as token characters so that NaN, Infinity or 1e400 is collected as one run and
// judged whole. The cast matters because isalnum is undefined for negative char values, which
// UTF-8 bytes can be.
bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-';
}

// JSON's number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(const std::string& token) {
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
        return i > start;
    };
    if (i < token.size() && token[i] == '-') ++i;
    // A leading zero is the whole integer part: 012 stops at i = 1, skips both optional parts and
    // fails the length test at the end.
    if (i < token.size() && token[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == token.size();
}

bool isReadableToken(const std::string& token) {
    if (token == "true" || token == "false" || token == "null") return true;
    // The grammar test comes first because strtod alone would also accept inf, nan and
    // hexadecimal. 1e400 passes the grammar, but strtod turns it into infinity, so it is refused
    // here.
    return isJsonNumber(token) && std::isfinite(std::strtod(token.c_str(), nullptr));
}

}  // namespace

std::string withUnreadableNumbersAsNull(const std::string& text, int& replaced) {
    replaced = 0;
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out.push_back(c);
            // An escape is copied as a pair, so the quote in \" does not end the string. A lone
            // backslash at the end of the text falls through and is copied by itself.
            if (c == '\\' && i + 1 < text.size()) {
                out.push_back(text[i + 1]);
                i += 2;
                continue;
            }
            if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out.push_back(c);
            ++i;
            continue;
        }
        if (!isTokenChar(c)) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isTokenChar(text[end])) ++end;
        const std::string token = text.substr(i, end - i);
        // For example, {"a":.5,"b":"1e400"} becomes {"a":null,"b":"1e400"} with replaced at 1,
        // since the quoted text never reaches this test.
        if (isReadableToken(token)) {
            out += token;
        } else {
            out += "null";
            ++replaced;
        }
        i = end;
    }
    return out;
}

StoredText parseStoredDocument(const std::string& text, Json::Value& root) {
    if (text.empty()) return StoredText::Unreadable;
    if (parseJsonText(text, root)) return StoredText::Read;
    int replaced = 0;
    const std::string mended = withUnreadableNumbersAsNull(text, replaced);
    // With nothing replaced, mended equals text, and a second parse would only fail again.
    if (replaced > 0 && parseJsonText(mended, root)) return StoredText::ReadWithLoss;
    // Clears whatever the failed parses may have left, so the caller gets a null value with
    // Unreadable.
    root = Json::Value();
    return StoredText::Unreadable;
}
