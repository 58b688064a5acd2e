// The "files.md5" manifest: the reading rules as a table of texts and the maps they give,
// the written form and its round trip, and the MD5 digest against known values.
#include "resources/FilesMD5.h"

#include <gtest/gtest.h>

namespace {

// Checks that manifest text and FileAttrMap convert into each other, and that file bytes are
// compared with an entry by size and digest. Parsing is driven by a table whose rows give a text,
// whether it is accepted and the resulting map; the rendering test then feeds its own output back
// through the parser.
struct ParseCase {
    const char* name;
    std::string text;
    bool valid;
    FileAttrMap expected;
};

TEST(FilesMD5Test, ParsesAsTheManifestRulesSay) {
    const ParseCase cases[] = {
        {"empty text", "", true, {}},
        {"blank lines only", "\r\n\n  \t\r\n", true, {}},
        {"one line", "d/a 0123 10\n", true, {{"d/a", {"0123", 10}}}},
        {"runs of spaces and tabs", "d/a \t  0123\t\t10", true, {{"d/a", {"0123", 10}}}},
        {"CR, LF and both end lines",
         "d/a x 1\rd/b y 2\nd/c z 3\r\n",
         true,
         {{"d/a", {"x", 1}}, {"d/b", {"y", 2}}, {"d/c", {"z", 3}}}},
        {"text after the size is ignored", "d/a x 5 trailing words\n", true, {{"d/a", {"x", 5}}}},
        {"the later line wins", "d/a x 1\nd/a y 2\n", true, {{"d/a", {"y", 2}}}},
        {"a size that is no number is 0", "d/a x big\n", true, {{"d/a", {"x", 0}}}},
        {"atoll reads a leading number", "d/a x 12kb\n", true, {{"d/a", {"x", 12}}}},
        {"sizes are 64-bit", "d/a x 5000000000\n", true, {{"d/a", {"x", 5000000000LL}}}},
        {"leading white space", "   d/a x 1", true, {{"d/a", {"x", 1}}}},
        {"a line without size", "d/a x\n", false, {}},
        {"one bad line spoils the rest", "d/a x 1\nd/b\nd/c z 3\n", false, {}},
    };
    for (const ParseCase& test : cases) {
        // The map starts with an entry so that both outcomes show: a successful parse must replace
        // the contents, even with nothing for an empty text, and a failed one must leave them
        // alone.
        FileAttrMap map{{"untouched", {"m", 1}}};
        EXPECT_EQ(parseFilesMD5(test.text, map), test.valid) << test.name;
        if (test.valid) {
            EXPECT_EQ(map, test.expected) << test.name;
        } else {
            // With "d/a x 1\nd/b\nd/c z 3\n" the first line is good, yet d/a must not appear: a
            // rejected text changes nothing.
            EXPECT_EQ(map, (FileAttrMap{{"untouched", {"m", 1}}})) << test.name;
        }
    }
}

TEST(FilesMD5Test, WrittenFormIsSortedTabSeparatedAndReadsBack) {
    const FileAttrMap map{{"d/b", {"bb", 2}}, {"d/B", {"cc", 3}}, {"d/a", {"aa", 10}}};
    const std::string text = renderFilesMD5(map);
    // The order is by byte value, not alphabetical: "B" (0x42) sorts before "a" (0x61), so d/B
    // leads.
    EXPECT_EQ(text, "d/B\tcc\t3\nd/a\taa\t10\nd/b\tbb\t2\n");
    FileAttrMap back;
    ASSERT_TRUE(parseFilesMD5(text, back));
    EXPECT_EQ(back, map);
}

TEST(FilesMD5Test, DigestsAreMD5) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(FilesMD5Test, BytesMatchTheirLineBySizeAndDigest) {
    const std::string data = "The quick brown fox jumps over the lazy dog";
    // The sentence is 43 bytes long. Digest letters match in either case, while a size off by one,
    // a changed last digit or a digest cut to 8 digits must each fail.
    EXPECT_TRUE(matchesFileAttr(data, {"9e107d9d372bb6826bd81d3542a419d6", 43}));
    EXPECT_TRUE(matchesFileAttr(data, {"9E107D9D372BB6826BD81D3542A419D6", 43}));
    EXPECT_FALSE(matchesFileAttr(data, {"9e107d9d372bb6826bd81d3542a419d6", 42}));
    EXPECT_FALSE(matchesFileAttr(data, {"9e107d9d372bb6826bd81d3542a419d7", 43}));
    EXPECT_FALSE(matchesFileAttr(data, {"9e107d9d", 43}));
}

}  // namespace
