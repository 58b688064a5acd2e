// Field-by-field conversion between record fields and jsoncpp values.
#include "base/JsonStream.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

JsonStream::JsonStream(Json::Value const& value)
    // The stream is a writable view: pushes write into the caller's value.
    : wrapped_(const_cast<Json::Value*>(&value)) {}

const Json::Value& JsonStream::member(const std::string& key) const {
    const Json::Value& view = *wrapped_;
    return view[key];
}

JsonStream& JsonStream::push(const std::string& key, int32_t field) {
    (*wrapped_)[key] = Json::Value(static_cast<Json::Int>(field));
    return *this;
}

JsonStream& JsonStream::push(const std::string& key, uint32_t field) {
    (*wrapped_)[key] = Json::Value(static_cast<Json::UInt>(field));
    return *this;
}

JsonStream& JsonStream::push(const std::string& key, int64_t field) {
    (*wrapped_)[key] = Json::Value(static_cast<Json::Int64>(field));
    return *this;
}

JsonStream& JsonStream::push(const std::string& key, float field) {
    // An infinity or NaN would be written as text no JSON reader takes back (1e+9999,
    // NaN), losing the whole document: infinities saturate as pop does, NaN is null.
    if (std::isnan(field)) {
        (*wrapped_)[key] = Json::Value(Json::nullValue);
    } else {
        (*wrapped_)[key] =
            Json::Value(static_cast<double>(std::max(-FLT_MAX, std::min(field, FLT_MAX))));
    }
    return *this;
}

JsonStream& JsonStream::push(const std::string& key, char field) {
    return push(key, static_cast<unsigned char>(field));
}

JsonStream& JsonStream::push(const std::string& key, unsigned char field) {
    (*wrapped_)[key] = Json::Value(static_cast<Json::Int>(field));
    return *this;
}

JsonStream& JsonStream::push(const std::string& key, const std::string& field) {
    (*wrapped_)[key] = Json::Value(field);
    return *this;
}

JsonStream& JsonStream::push(const std::string& key, const JsonObj& record) {
    JsonStream sub((*wrapped_)[key]);
    record.encode(sub);
    return *this;
}

JsonStream& JsonStream::push(Json::ArrayIndex index, const JsonObj& record) {
    JsonStream sub((*wrapped_)[index]);
    record.encode(sub);
    return *this;
}

JsonStream& JsonStream::push(Json::ArrayIndex index, const Json::Value& ready) {
    (*wrapped_)[index] = ready;
    return *this;
}

const JsonStream& JsonStream::pop(const std::string& key, int32_t& field) const {
    field = member(key).asInt();
    return *this;
}

const JsonStream& JsonStream::pop(const std::string& key, uint32_t& field) const {
    // Servers send these in signed range, so negative values wrap as before; values
    // above the signed range, which push writes for fields of 2^31 and more, read as
    // they are so a stored record reads back.
    const Json::Value& value = member(key);
    field = value.isUInt() ? static_cast<uint32_t>(value.asUInt())
                           : static_cast<uint32_t>(value.asInt());
    return *this;
}

const JsonStream& JsonStream::pop(const std::string& key, int64_t& field) const {
    field = member(key).asInt64();
    return *this;
}

const JsonStream& JsonStream::pop(const std::string& key, float& field) const {
    // A number beyond float range saturates: as an infinity it would be written as text
    // that no JSON reader takes back, and the whole stored document would be lost.
    const double value = member(key).asDouble();
    field = static_cast<float>(
        std::max(-static_cast<double>(FLT_MAX), std::min(value, static_cast<double>(FLT_MAX))));
    return *this;
}

const JsonStream& JsonStream::pop(const std::string& key, char& field) const {
    field = static_cast<char>(static_cast<unsigned char>(member(key).asInt()));
    return *this;
}

const JsonStream& JsonStream::pop(const std::string& key, unsigned char& field) const {
    field = static_cast<unsigned char>(member(key).asInt());
    return *this;
}

const JsonStream& JsonStream::pop(const std::string& key, std::string& field) const {
    field = member(key).asString();
    return *this;
}

const JsonStream& JsonStream::pop(const std::string& key, JsonObj& record) const {
    JsonStream sub(member(key));
    record.decode(sub);
    return *this;
}

const JsonStream& JsonStream::pop(Json::ArrayIndex index, JsonObj& record) const {
    const Json::Value& view = *wrapped_;
    JsonStream sub(view[index]);
    record.decode(sub);
    return *this;
}
