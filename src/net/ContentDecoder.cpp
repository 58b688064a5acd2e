// Streaming gzip and deflate decoding of response bodies with zlib, bounded and checked
// for completeness. "deflate" is meant to be zlib-wrapped, but some servers send raw
// deflate data; as libcurl does, a stream whose wrapper does not read is tried raw.
#include "net/ContentDecoder.h"

#include <algorithm>
#include <cctype>

namespace {

// Drops white space anywhere in the value and lowers the case, so " GZip" compares as "gzip". A
// list such as "gzip, br" becomes "gzip,br", which matches no known name and ends as Refused.
std::string normalised(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

}  // namespace

ContentDecoder::ContentDecoder(std::string* target, size_t limit)
    : target_(target), limit_(limit) {}

ContentDecoder::~ContentDecoder() {
    endInflater();
}

// Drops a half-read stream of the previous response. Bytes already in the target and overflowed_
// stay, so an overflow holds for the life of the object.
void ContentDecoder::beginResponse() {
    endInflater();
    encoding_ = Encoding::Identity;
    ended_ = sawInput_ = triedRaw_ = corrupt_ = false;
}

void ContentDecoder::setEncoding(const std::string& value) {
    const std::string name = normalised(value);
    if (name.empty() || name == "identity") {
        encoding_ = Encoding::Identity;
    } else if (name == "gzip" || name == "x-gzip") {
        encoding_ = Encoding::Gzip;
    } else if (name == "deflate") {
        encoding_ = Encoding::Deflate;
    } else {
        encoding_ = Encoding::Refused;
    }
}

bool ContentDecoder::write(const char* data, size_t length) {
    switch (encoding_) {
        case Encoding::Identity:
            return append(data, length);
        case Encoding::Refused:
            corrupt_ = true;
            return false;
        case Encoding::Gzip:
        case Encoding::Deflate:
            break;
    }
    if (length == 0) return true;
    sawInput_ = true;
    if (ended_) return true;  // bytes after the end of the stream are ignored
    if (!inflating_) startInflater(false);
    return inflateBlock(data, length);
}

bool ContentDecoder::finish() const {
    if (corrupt_ || overflowed_) return false;
    if (encoding_ == Encoding::Identity) return true;
    return ended_ || !sawInput_;
}

const char* ContentDecoder::failure() const {
    if (overflowed_) return "body larger than its bound";
    // Tested before corrupt_, which write() also sets for a refused encoding.
    if (encoding_ == Encoding::Refused) return "content encoding not asked for";
    if (corrupt_) return "compressed body does not decode";
    return "compressed body cut short";
}

bool ContentDecoder::append(const char* data, size_t length) {
    // Compares with the room left, since adding the sizes could wrap. With a limit of 100 and 90
    // bytes held, 10 more fit and 11 are refused whole; the min makes the room 0 if the target
    // already holds more than the limit.
    if (length > limit_ - std::min(limit_, target_->size())) {
        overflowed_ = true;
        return false;
    }
    target_->append(data, length);
    return true;
}

void ContentDecoder::startInflater(bool raw) {
    endInflater();
    stream_ = z_stream{};
    // 15 is zlib's largest window, 32 KB; adding 16 selects the gzip wrapper, and a negative value
    // means no wrapper.
    const int windowBits = encoding_ == Encoding::Gzip ? 15 + 16 : raw ? -15 : 15;
    inflating_ = inflateInit2(&stream_, windowBits) == Z_OK;
    if (!inflating_) corrupt_ = true;
}

void ContentDecoder::endInflater() {
    if (inflating_) inflateEnd(&stream_);
    inflating_ = false;
}

bool ContentDecoder::inflateBlock(const char* data, size_t length) {
    if (!inflating_) return false;
    // Read before inflate() advances total_in: a restart as raw deflate can replay only the block
    // at hand, so that must be the stream's first.
    const bool firstBlock = stream_.total_in == 0;
    char out[16384];
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_.avail_in = static_cast<uInt>(length);
    while (stream_.avail_in > 0 && !ended_) {
        stream_.next_out = reinterpret_cast<Bytef*>(out);
        stream_.avail_out = sizeof(out);
        const int result = inflate(&stream_, Z_NO_FLUSH);
        const size_t produced = sizeof(out) - stream_.avail_out;
        // A total_out of 0 means nothing reached the target, so the restart repeats no bytes;
        // triedRaw_ limits the recursion to one level.
        if (result == Z_DATA_ERROR && encoding_ == Encoding::Deflate && firstBlock && !triedRaw_ &&
            stream_.total_out == 0) {
            // Not zlib-wrapped: start again on the same bytes as raw deflate.
            triedRaw_ = true;
            startInflater(true);
            return inflateBlock(data, length);
        }
        // The call that ends the stream can also return output, so the append below still runs.
        if (result == Z_STREAM_END) {
            ended_ = true;
        } else if (result != Z_OK && !(result == Z_BUF_ERROR && produced == 0)) {
            // A stream that asks for a preset dictionary (Z_NEED_DICT) fails here too.
            corrupt_ = true;
            return false;
        }
        if (produced > 0 && !append(out, produced)) return false;
        if (result == Z_BUF_ERROR) break;  // needs more input
    }
    return true;
}
