// The base of every JSON record the game stores or exchanges with its servers. A record
// writes its own fields into a JSON object in encode() and reads them back in decode(),
// both through a JsonStream, so a record's field list is exactly its list of keys.
// Records are plain value types: copyable, assignable, kept by value in lists.
#pragma once

class JsonStream;

class JsonObj {
public:
    virtual ~JsonObj() = default;
    // Writes every field of the record into the stream's value.
    virtual void encode(JsonStream& stream) const = 0;
    // Reads every field of the record from the stream's value; missing keys read as zero.
    virtual void decode(JsonStream const& stream) = 0;

protected:
    JsonObj() = default;
    JsonObj(const JsonObj&) = default;
    JsonObj& operator=(const JsonObj&) = default;
};
