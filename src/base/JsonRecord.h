// One list of fields serving both directions of a JSON record. A record names its fields
// once, in a static template fields(self, field) that calls field(key, self.member) for
// each in the order they are written; JsonRecord turns that list into the record's
// encode() (every field pushed, in list order, after the base's) and decode() (every
// field popped, after the base's). A list of records is emptied before it is read, so a
// decoded record holds what the text says and nothing it held before.
//
//   class AdSetting : public JsonRecord<AdSetting> {
//   public:
//       template <class Self, class Field>
//       static void fields(Self& self, Field& field) {
//           field("placeId", self.placeId)("showAds", self.showAds);
//       }
//       int32_t placeId = 0, showAds = 0;
//   };
#pragma once

#include "base/JsonObj.h"
#include "base/JsonStream.h"

#include <type_traits>
#include <vector>

// Pushes each field it is given.
class JsonFieldWriter {
public:
    explicit JsonFieldWriter(JsonStream& stream) : stream_(stream) {}

    template <class T>
    JsonFieldWriter& operator()(const char* key, const T& field) {
        stream_.push(key, field);
        return *this;
    }

private:
    JsonStream& stream_;
};

// Pops each field it is given; a list is emptied first.
class JsonFieldReader {
public:
    explicit JsonFieldReader(const JsonStream& stream) : stream_(stream) {}

    template <class T>
    JsonFieldReader& operator()(const char* key, T& field) {
        stream_.pop(key, field);
        return *this;
    }
    template <class Record>
    JsonFieldReader& operator()(const char* key, std::vector<Record>& list) {
        list.clear();
        stream_.pop(key, list);
        return *this;
    }

private:
    const JsonStream& stream_;
};

// The encode() and decode() of `Record` from its fields(), on `Base` (JsonObj, or a
// record class whose own fields come first).
template <class Record, class Base = JsonObj>
class JsonRecord : public Base {
public:
    using Base::Base;

    void encode(JsonStream& stream) const override {
        if constexpr (!std::is_same<Base, JsonObj>::value) Base::encode(stream);
        JsonFieldWriter writer(stream);
        Record::fields(static_cast<const Record&>(*this), writer);
    }

    void decode(JsonStream const& stream) override {
        if constexpr (!std::is_same<Base, JsonObj>::value) Base::decode(stream);
        JsonFieldReader reader(stream);
        Record::fields(static_cast<Record&>(*this), reader);
    }

protected:
    JsonRecord() = default;
    JsonRecord(const JsonRecord&) = default;
    JsonRecord& operator=(const JsonRecord&) = default;
};
