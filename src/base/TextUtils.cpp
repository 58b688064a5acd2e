// Trimming and hexadecimal spelling of strings, and the file-name time stamp.
#include "base/TextUtils.h"

#include <cctype>
#include <ctime>

namespace {
bool isSpace(char c) {
    // std::isspace is undefined for negative values other than EOF, so a plain char of 0x80 or
    // above is made unsigned first.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

namespace TextUtils {

std::string& ltrim(std::string& s) {
    size_t first = 0;
    while (first < s.size() && isSpace(s[first])) {
        ++first;
    }
    s.erase(0, first);
    return s;
}

std::string& rtrim(std::string& s) {
    size_t end = s.size();
    // The check on end comes first, so an empty or all-blank string stops at 0 and is emptied.
    while (end > 0 && isSpace(s[end - 1])) {
        --end;
    }
    s.erase(end);
    return s;
}

std::string& trim(std::string& s) {
    // Cutting the tail first leaves ltrim fewer characters to shift down.
    return ltrim(rtrim(s));
}

std::string toHex(const unsigned char* bytes, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // 0x3c gives '3', then 'c'.
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0f];
    }
    return hex;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The stamp needs 16 characters plus the terminating zero.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace TextUtils
