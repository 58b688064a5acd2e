// Percent-escaping of resource paths per segment, and the control-byte test.
#include "resources/ResourcePath.h"

#include <cstdio>

namespace {

// Two byte classes, tested by plain ASCII ranges and so independent of locale, drive three
// single-pass functions that share no state. Unreserved bytes pass the URL escaper unchanged,
// while control bytes end the test early or are spelled out for logs.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

}  // namespace

std::string escapeResourcePath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char byte : path) {
        // Where char is signed, byte 0xC3 would be negative and index before kHex; as unsigned it
        // splits into 12 and 3, giving "%C3".
        const auto c = static_cast<unsigned char>(byte);
        if (c == '/' || isUnreserved(c)) {
            out += byte;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

bool hasControlByte(const std::string& path) {
    for (const char byte : path) {
        if (isControl(static_cast<unsigned char>(byte))) return true;
    }
    return false;
}

std::string printableResourcePath(const std::string& path) {
    std::string out;
    for (const char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        if (!isControl(c)) {
            out += byte;
            continue;
        }
        // Backslash, x, two hex digits and the terminator fill all five bytes.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
    }
    return out;
}
