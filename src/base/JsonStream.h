// The key-by-key writer and reader that JSON records use: a thin, non-owning view of
// one jsoncpp value with one push (write a field under a key) and one pop (read a field
// by key) per field type. A stream lives only for one encode or decode; the value it
// wraps must outlive it, and pushes write through to that value.
//
// JSON forms: 32-bit and 64-bit integers as JSON integers, unsigned 32-bit as a JSON
// unsigned integer, float as a JSON real (an infinity saturates to the float range, NaN
// is written as null), char and unsigned char as the byte's unsigned
// value 0-255, strings as JSON strings, nested records as objects and lists of records
// as arrays. A missing key reads as 0, 0.0 or the empty string; a missing nested record
// decodes every field as absent. Where jsoncpp refuses a conversion its error stands.
#pragma once

#include "base/JsonObj.h"

#include <json/json.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class JsonStream {
public:
    explicit JsonStream(Json::Value const& value);

    // The wrapped value.
    Json::Value& value() const { return *wrapped_; }

    // Writing fields; the wrapped value becomes an object if it was null.
    JsonStream& push(const std::string& key, int32_t field);
    JsonStream& push(const std::string& key, uint32_t field);
    JsonStream& push(const std::string& key, int64_t field);
    JsonStream& push(const std::string& key, float field);
    JsonStream& push(const std::string& key, char field);
    JsonStream& push(const std::string& key, unsigned char field);
    JsonStream& push(const std::string& key, const std::string& field);
    JsonStream& push(const std::string& key, const char* field) {
        return push(key, std::string(field));
    }
    JsonStream& push(const std::string& key, const JsonObj& record);

    // Writing array elements; the wrapped value becomes an array if it was null.
    JsonStream& push(Json::ArrayIndex index, const JsonObj& record);
    JsonStream& push(Json::ArrayIndex index, const Json::Value& ready);

    // Writing lists of records: element i from record i. An empty list writes nothing,
    // so a member written for it stays null.
    template <class Record>
    JsonStream& push(const std::string& key, const std::vector<Record>& list);
    template <class Record>
    JsonStream& push(const std::vector<Record>& list);

    // Reading fields.
    const JsonStream& pop(const std::string& key, int32_t& field) const;
    const JsonStream& pop(const std::string& key, uint32_t& field) const;
    const JsonStream& pop(const std::string& key, int64_t& field) const;
    const JsonStream& pop(const std::string& key, float& field) const;
    const JsonStream& pop(const std::string& key, char& field) const;
    const JsonStream& pop(const std::string& key, unsigned char& field) const;
    const JsonStream& pop(const std::string& key, std::string& field) const;
    const JsonStream& pop(const std::string& key, JsonObj& record) const;
    const JsonStream& pop(Json::ArrayIndex index, JsonObj& record) const;

    // Reading lists of records. Nothing happens unless the value is an array; otherwise
    // one default-constructed record per element is appended and decoded from it. The
    // destination is not cleared first.
    template <class Record>
    const JsonStream& pop(const std::string& key, std::vector<Record>& list) const;
    template <class Record>
    const JsonStream& pop(std::vector<Record>& list) const;

private:
    // Member key of the wrapped value, or null when absent (the value is not changed).
    const Json::Value& member(const std::string& key) const;

    Json::Value* wrapped_;  // not owned
};

template <class Record>
JsonStream& JsonStream::push(const std::string& key, const std::vector<Record>& list) {
    JsonStream sub((*wrapped_)[key]);
    sub.push(list);
    return *this;
}

template <class Record>
JsonStream& JsonStream::push(const std::vector<Record>& list) {
    static_assert(std::is_base_of<JsonObj, Record>::value, "lists hold JSON records");
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        push(i, static_cast<const JsonObj&>(list[i]));
    }
    return *this;
}

template <class Record>
const JsonStream& JsonStream::pop(const std::string& key, std::vector<Record>& list) const {
    JsonStream sub(member(key));
    sub.pop(list);
    return *this;
}

template <class Record>
const JsonStream& JsonStream::pop(std::vector<Record>& list) const {
    static_assert(std::is_base_of<JsonObj, Record>::value, "lists hold JSON records");
    if (!wrapped_->isArray()) {
        return *this;
    }
    for (Json::ArrayIndex i = 0; i < wrapped_->size(); ++i) {
        list.emplace_back();
        pop(i, static_cast<JsonObj&>(list.back()));
    }
    return *this;
}
