// Round trips of every field form through JsonStream, the byte form of chars and the
// append behaviour of list reads.
#include "base/JsonStream.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A small record that serves both as a nested field and as a list element. Its zero defaults are
// also what a missing nested object must decode to.
struct Point final : JsonObj {
    int32_t x = 0;
    int32_t y = 0;
    Point() = default;
    Point(int32_t px, int32_t py) : x(px), y(py) {}
    void encode(JsonStream& s) const override { s.push("x", x).push("y", y); }
    void decode(JsonStream const& s) override { s.pop("x", x).pop("y", y); }
    // Needed by EXPECT_EQ, both for single points and for whole vectors of them.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

struct EveryField final : JsonObj {
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    float real = 0.0f;
    char ch = 0;
    unsigned char byte = 0;
    std::string text;
    Point nested;
    std::vector<Point> points;

    // Keys here and in decode must match: a key that is misspelt on one side reads back as zero
    // instead of raising an error.
    void encode(JsonStream& s) const override {
        s.push("i32", i32).push("u32", u32).push("i64", i64).push("real", real);
        s.push("ch", ch).push("byte", byte).push("text", text).push("nested", nested);
        s.push("points", points);
    }
    void decode(JsonStream const& s) override {
        s.pop("i32", i32).pop("u32", u32).pop("i64", i64).pop("real", real);
        s.pop("ch", ch).pop("byte", byte).pop("text", text).pop("nested", nested);
        s.pop("points", points);
    }
};

Json::Value encodeToValue(const JsonObj& record) {
    Json::Value value;
    // The stream writes through to the value it wraps, so everything encode pushes is already in
    // the returned value.
    JsonStream stream(value);
    record.encode(stream);
    return value;
}

// Encodes, renders and parses again, so the text form is part of the round trip.
Json::Value throughText(const JsonObj& record) {
    std::string text = encodeToValue(record).toStyledString();
    Json::Value parsed;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, parsed)) << text;
    return parsed;
}

TEST(JsonStream, EveryFieldTypeRoundTrips) {
    EveryField out;
    out.i32 = std::numeric_limits<int32_t>::min();
    out.u32 = 2000000000u;
    // Above 2^53 (9007199254740992), so a detour through double would lose the last digits and
    // fail the comparison.
    out.i64 = 1234567890123456789LL;
    // 3.25 is exact in binary, which lets the round trip be compared with EXPECT_EQ and no
    // tolerance.
    out.real = 3.25f;
    out.ch = 'q';
    out.byte = 255;
    out.text = "quote \" backslash \\ and ünïcode";
    out.nested = Point(7, -8);
    out.points = {Point(1, 2), Point(3, 4)};

    EveryField in;
    // The temporary JSON value lives until the end of this statement, so it outlasts the decode
    // that reads from it.
    in.decode(JsonStream(throughText(out)));

    EXPECT_EQ(in.i32, out.i32);
    EXPECT_EQ(in.u32, out.u32);
    EXPECT_EQ(in.i64, out.i64);
    EXPECT_EQ(in.real, out.real);
    EXPECT_EQ(in.ch, out.ch);
    EXPECT_EQ(in.byte, out.byte);
    EXPECT_EQ(in.text, out.text);
    EXPECT_EQ(in.nested, out.nested);
    EXPECT_EQ(in.points, out.points);
}

TEST(JsonStream, FieldsHaveTheirJsonForms) {
    EveryField out;
    out.u32 = 7;
    out.real = 0.5f;
    Json::Value v = encodeToValue(out);
    EXPECT_TRUE(v["i32"].isInt());
    // The exact type is compared because isUInt would also accept a small non-negative signed
    // number; likewise isDouble would accept an integer for the real field below.
    EXPECT_EQ(v["u32"].type(), Json::uintValue);
    EXPECT_TRUE(v["i64"].isInt64());
    EXPECT_EQ(v["real"].type(), Json::realValue);
    EXPECT_TRUE(v["text"].isString());
    EXPECT_TRUE(v["nested"].isObject());
    EXPECT_EQ(v["nested"]["y"].asInt(), 0);
}

TEST(JsonStream, CharHoldingByte200IsWrittenAsItsUnsignedValue) {
    EveryField out;
    // Where char is signed this holds -56, and the JSON must still say 200.
    out.ch = static_cast<char>(200);
    out.byte = 200;
    Json::Value v = throughText(out);
    EXPECT_EQ(v["ch"].asInt(), 200);
    EXPECT_EQ(v["byte"].asInt(), 200);

    EveryField in;
    in.decode(JsonStream(v));
    // The cast is needed because a signed char would compare as -56.
    EXPECT_EQ(static_cast<unsigned char>(in.ch), 200);
    EXPECT_EQ(in.byte, 200);
}

TEST(JsonStream, MissingKeysReadAsZeroValues) {
    EveryField in;
    // Non-zero starting values prove that a missing key overwrites the field instead of leaving it
    // alone.
    in.i32 = 5;
    in.text = "left over";
    in.nested = Point(1, 1);
    Json::Value empty(Json::objectValue);
    in.decode(JsonStream(empty));
    EXPECT_EQ(in.i32, 0);
    EXPECT_EQ(in.u32, 0u);
    EXPECT_EQ(in.i64, 0);
    EXPECT_EQ(in.real, 0.0f);
    EXPECT_EQ(in.text, "");
    EXPECT_EQ(in.nested, Point(0, 0));
    EXPECT_TRUE(in.points.empty());
    // JsonCpp's non-const operator[] inserts a null member for an unknown key, so a read that used
    // it would show up here.
    EXPECT_TRUE(empty.empty()) << "reading must not add members";
}

TEST(JsonStream, EmptyListWritesNullAndReadsBackEmpty) {
    EveryField out;
    Json::Value v = encodeToValue(out);
    // Has to come before the next check: v["points"] on a non-const value creates the member when
    // it is absent and would make this pass regardless.
    EXPECT_TRUE(v.isMember("points"));
    EXPECT_TRUE(v["points"].isNull());

    EveryField in;
    in.decode(JsonStream(throughText(out)));
    EXPECT_TRUE(in.points.empty());
}

TEST(JsonStream, ReadingAListAppendsToWhatTheListHolds) {
    EveryField out;
    out.points = {Point(5, 6), Point(7, 8), Point(9, 10)};
    Json::Value v = throughText(out);

    EveryField in;
    // Two points held plus three read give five, the old ones first. A caller that wants only the
    // decoded items must pass an empty vector.
    in.points = {Point(1, 1), Point(2, 2)};
    in.decode(JsonStream(v));
    std::vector<Point> expected = {Point(1, 1), Point(2, 2), Point(5, 6), Point(7, 8),
                                   Point(9, 10)};
    EXPECT_EQ(in.points, expected);
}

TEST(JsonStream, ListFormsWorkOnTheWrappedValueItself) {
    std::vector<Point> out = {Point(1, 2), Point(3, 4)};
    // Starts as null; the keyless push turns the wrapped value itself into an array.
    Json::Value array;
    JsonStream(array).push(out);
    ASSERT_TRUE(array.isArray());
    EXPECT_EQ(array.size(), 2u);

    std::vector<Point> in;
    JsonStream(array).pop(in);
    EXPECT_EQ(in, out);

    // Popping a list from something that is not an array adds nothing and keeps what the vector
    // held.
    Json::Value notArray(Json::objectValue);
    std::vector<Point> untouched = {Point(9, 9)};
    JsonStream(notArray).pop(untouched);
    EXPECT_EQ(untouched.size(), 1u);
}

TEST(JsonStream, IndexedPushStoresRecordsAndReadyValues) {
    Json::Value array;
    JsonStream stream(array);
    // Writing index 2 first makes the array three long with null in 0 and 1; the second push then
    // fills 0, so only 1 stays null.
    stream.push(2u, Point(4, 5)).push(0u, Json::Value("ready"));
    ASSERT_TRUE(array.isArray());
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0].asString(), "ready");
    EXPECT_TRUE(array[1].isNull());
    Point p;
    stream.pop(2u, p);
    EXPECT_EQ(p, Point(4, 5));
}

}  // namespace
