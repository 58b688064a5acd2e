// UTF-8 to UTF-16 and back, as strings cross into Java: characters beyond the BMP
// become surrogate pairs, malformed input becomes U+FFFD instead of reaching the VM.
#include "platform/JniStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using jni_strings::utf16ToUtf8;
using jni_strings::utf8ToUtf16;

TEST(JniStrings, WellFormedTextSurvivesTheRoundTrip) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"Android", u"Android"},
        {"W\xC3\xB6rter", u"W\u00F6rter"},                     // two-byte
        {"\xE2\x9C\x93", u"\u2713"},                           // three-byte
        {"\xF0\x9F\x8E\x89", std::u16string{0xD83C, 0xDF89}},  // beyond the BMP
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // embedded NUL kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8) << c.utf8;
    }
}

TEST(JniStrings, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"\xFF", u"\uFFFD"},                                // never a lead byte
        {"a\xC3", u"a\uFFFD"},                              // truncated at the end
        {"\xC3(", u"\uFFFD("},                              // bad continuation
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate encoded directly
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
}

TEST(JniStrings, UnpairedSurrogatesFromJavaBecomeReplacementCharacters) {
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00};
    EXPECT_EQ(utf16ToUtf8(lone, 4), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

}  // namespace
