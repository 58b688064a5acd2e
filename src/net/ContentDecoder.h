// The decoding of an HTTP response body sent with Content-Encoding gzip or deflate,
// done here rather than by libcurl so that a compressed stream cut short is a failure
// (libcurl hands on a truncated stream as if it were whole) and so that the bound on a
// body applies to what it decodes to. Bodies without an encoding (or "identity") pass
// through; an encoding the client never asked for is refused.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <string>

class ContentDecoder {
public:
    // Appends decoded bytes to *target (not owned), at most until it holds `limit` bytes.
    ContentDecoder(std::string* target, size_t limit);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // A new response begins (redirects bring several): its encoding is none until told.
    void beginResponse();
    // The value of the response's Content-Encoding header.
    void setEncoding(const std::string& value);

    // Decodes one received block; false when the body passes its bound, does not
    // decode, or has an encoding that is refused.
    bool write(const char* data, size_t length);
    // Whether the body ended whole: a compressed stream reached its end (or no bytes came).
    bool finish() const;

    bool overflowed() const { return overflowed_; }
    // Why write() or finish() failed, for the log.
    const char* failure() const;

private:
    enum class Encoding { Identity, Gzip, Deflate, Refused };

    bool append(const char* data, size_t length);
    bool inflateBlock(const char* data, size_t length);
    // (Re)starts the inflater; raw = deflate data without the zlib wrapper.
    void startInflater(bool raw);
    void endInflater();

    std::string* target_;
    size_t limit_;
    Encoding encoding_ = Encoding::Identity;
    z_stream stream_{};
    bool inflating_ = false;
    bool ended_ = false;     // the compressed stream reached its end
    bool sawInput_ = false;  // compressed bytes arrived
    bool triedRaw_ = false;  // the deflate stream is being read without its wrapper
    bool overflowed_ = false;
    bool corrupt_ = false;
};
