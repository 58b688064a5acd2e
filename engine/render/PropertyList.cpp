// A small recursive-descent reader for the XML property-list subset.
#include "engine/render/PropertyList.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Parses XML property lists into a tree of values. One cursor moves forward through the text,
// shared by the parsing methods: value() reads a single element and hands containers to dict() or
// array(), which call value() again for their items. A failure travels back up as false, and the
// first message recorded is the one the caller gets. The tree is built in a local and handed over
// once the whole document has parsed. Lookups on the finished tree answer with shared empty
// objects when there is nothing to return.
const PlistValue kNone;

// Good for one document: neither the cursor nor the error is reset between calls.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    // Accepts exactly one value inside <plist>. Whitespace and comments may surround it, but a
    // second value fails at closeTag.
    bool document(PlistValue* out) {
        skipMisc();
        std::string name;
        bool empty = false;
        if (!openTag(&name, &empty)) return false;
        if (name != "plist") return fail("the document is not a <plist>");
        if (empty) return fail("<plist> holds no value");
        if (!value(out)) return false;
        skipMisc();
        if (!closeTag("plist")) return false;
        skipMisc();
        return pos_ == text_.size() || fail("text after </plist>");
    }

    const std::string& error() const { return error_; }

private:
    // Later failures keep the first message, which is closest to the cause. The result is false so
    // that callers can fail and return in one expression.
    bool fail(const std::string& message) {
        if (error_.empty()) error_ = message + " (at byte " + std::to_string(pos_) + ")";
        return false;
    }

    bool startsWith(const char* prefix) const {
        // The cursor may equal the text's size, where the remainder is empty and nothing matches.
        // Past that, compare would throw std::out_of_range.
        return text_.compare(pos_, std::strlen(prefix), prefix) == 0;
    }

    void skipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    // Whitespace, the XML declaration, DOCTYPE and comments.
    void skipMisc() {
        while (true) {
            skipSpace();
            // The comment test must come before the plain "<!" one, or <!-- a > b --> would end at
            // its first '>'.
            const char* end = startsWith("<?")     ? "?>"
                              : startsWith("<!--") ? "-->"
                              : startsWith("<!")   ? ">"
                                                   : nullptr;
            if (!end) return;
            const size_t close = text_.find(end, pos_);
            // An unterminated construct swallows the rest of the text, so whichever tag is
            // expected next reports the error.
            pos_ = close == std::string::npos ? text_.size() : close + std::strlen(end);
        }
    }

    // Reads a start tag, leaving the cursor just after its '>'. Attributes are dropped: <plist
    // version="1.0"> yields the name "plist".
    bool openTag(std::string* name, bool* empty) {
        if (pos_ >= text_.size() || text_[pos_] != '<' || startsWith("</")) {
            return fail("expected an element");
        }
        const size_t close = text_.find('>', pos_);
        if (close == std::string::npos) return fail("unterminated tag");
        std::string inside = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        *empty = !inside.empty() && inside.back() == '/';
        // The slash goes before the name is cut, so <true/> yields "true" and not "true/".
        if (*empty) inside.pop_back();
        const size_t space = inside.find_first_of(" \t\r\n");
        *name = inside.substr(0, space);
        return !name->empty() || fail("element without a name");
    }

    bool closeTag(const std::string& name) {
        const std::string expected = "</" + name + ">";
        if (text_.compare(pos_, expected.size(), expected) != 0)
            return fail("expected " + expected);
        pos_ += expected.size();
        return true;
    }

    // Takes everything up to the next matching close tag as character data, without looking for
    // elements inside it.
    bool textUntilClose(const std::string& name, std::string* out) {
        const size_t close = text_.find("</" + name + ">", pos_);
        if (close == std::string::npos) return fail("unterminated <" + name + ">");
        *out = unescape(text_.substr(pos_, close - pos_));
        // The cursor stops on the close tag, which closeTag then steps over.
        pos_ = close;
        return closeTag(name);
    }

    // Works in a single pass, so replaced text is not examined again: "&amp;lt;" becomes "&lt;",
    // not "<". An '&' that starts none of the listed entities is copied as it stands.
    static std::string unescape(const std::string& raw) {
        static const std::pair<const char*, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            bool replaced = false;
            if (raw[i] == '&') {
                for (const auto& entity : entities) {
                    const size_t length = std::strlen(entity.first);
                    if (raw.compare(i, length, entity.first) == 0) {
                        out.push_back(entity.second);
                        // The loop's own ++i supplies the last step: for "&lt;" at 0, i becomes 3
                        // here and 4 on the next round.
                        i += length - 1;
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced) out.push_back(raw[i]);
        }
        return out;
    }

    bool value(PlistValue* out) {
        // Each nested dict or array is a level of recursion here, and a sheet can come
        // from a resource update: a bound keeps a hostile one from exhausting the stack.
        if (depth_ >= kMaxPropertyListDepth) return fail("nested deeper than the reader allows");
        // Counts this level until the call returns, by whichever path, so siblings do not add up;
        // only nesting does.
        DepthGuard guard(depth_);
        skipMisc();
        std::string name;
        bool empty = false;
        if (!openTag(&name, &empty)) return false;
        if (name == "true" || name == "false") {
            *out = PlistValue::boolean(name == "true");
            // <true/> has no close tag to read, while <true> must be followed directly by </true>.
            return empty || closeTag(name);
        }
        // The comma expression stores an empty container and yields true; going on to dict() would
        // look for a </dict> that a self-closed element lacks.
        if (name == "dict") return empty ? (*out = PlistValue::dictionary({}), true) : dict(out);
        if (name == "array") return empty ? (*out = PlistValue::array({}), true) : array(out);
        std::string text;
        if (!empty && !textUntilClose(name, &text)) return false;
        // The text of data and date elements is kept as a string, with no base64 or calendar
        // decoding.
        if (name == "string" || name == "data" || name == "date") {
            *out = PlistValue::string(text);
            return true;
        }
        if (name == "integer" || name == "real") {
            char* end = nullptr;
            const double number = std::strtod(text.c_str(), &end);
            // An end pointer still at the start means strtod converted nothing. <integer/> arrives
            // with empty text and fails here too.
            if (text.empty() || end == text.c_str()) return fail("<" + name + "> is not a number");
            *out = PlistValue::number(
                name == "integer" ? PlistValue::Type::Integer : PlistValue::Type::Real, number);
            return true;
        }
        return fail("unknown element <" + name + ">");
    }

    bool dict(PlistValue* out) {
        PlistValue::Dictionary entries;
        while (true) {
            skipMisc();
            // Any close tag ends the loop; closeTag below then insists that it is </dict>.
            if (startsWith("</")) break;
            std::string name, key;
            bool empty = false;
            if (!openTag(&name, &empty)) return false;
            if (name != "key") return fail("expected <key> in <dict>");
            if (!empty && !textUntilClose("key", &key)) return false;
            PlistValue item;
            // A key with no value after it fails here, because openTag refuses the "</" of
            // </dict>.
            if (!value(&item)) return false;
            // A repeated key keeps its last value.
            entries[key] = std::move(item);
        }
        if (!closeTag("dict")) return false;
        *out = PlistValue::dictionary(std::move(entries));
        return true;
    }

    bool array(PlistValue* out) {
        PlistValue::Array items;
        while (true) {
            skipMisc();
            if (startsWith("</")) break;
            PlistValue item;
            if (!value(&item)) return false;
            items.push_back(std::move(item));
        }
        if (!closeTag("array")) return false;
        *out = PlistValue::array(std::move(items));
        return true;
    }

    // Holds a reference to the reader's counter. Copying is deleted because a copy would decrement
    // without having incremented.
    struct DepthGuard {
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        int& depth;
    };

    // A reference, not a copy: the text must outlive the reader.
    const std::string& text_;
    size_t pos_ = 0;
    int depth_ = 0;
    std::string error_;
};

}  // namespace

PlistValue PlistValue::string(std::string text) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::number(Type type, double value) {
    PlistValue v;
    v.type_ = type;
    v.number_ = value;
    return v;
}

PlistValue PlistValue::boolean(bool value) {
    PlistValue v;
    v.type_ = Type::Boolean;
    // Booleans share the numeric field, as 1 or 0.
    v.number_ = value ? 1 : 0;
    return v;
}

PlistValue PlistValue::array(Array items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::make_shared<Array>(std::move(items));
    return v;
}

PlistValue PlistValue::dictionary(Dictionary entries) {
    PlistValue v;
    v.type_ = Type::Dictionary;
    v.dictionary_ = std::make_shared<Dictionary>(std::move(entries));
    return v;
}

// A value without an array reads as an empty one. The fallback is static because a reference to it
// leaves the function.
const PlistValue::Array& PlistValue::asArray() const {
    static const Array kEmpty;
    return array_ ? *array_ : kEmpty;
}

const PlistValue::Dictionary& PlistValue::asDictionary() const {
    static const Dictionary kEmpty;
    return dictionary_ ? *dictionary_ : kEmpty;
}

// Absent keys and values that are not dictionaries both give kNone, so lookups can be chained
// without checks between them.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (!dictionary_) return kNone;
    auto found = dictionary_->find(key);
    return found == dictionary_->end() ? kNone : found->second;
}

// Writes *out either way: the parsed tree, or a default value on failure, never a partial tree.
// error may be null, out may not.
bool parsePropertyList(const std::string& text, PlistValue* out, std::string* error) {
    Reader reader(text);
    PlistValue value;
    if (!reader.document(&value)) {
        if (error) *error = reader.error();
        *out = PlistValue();
        return false;
    }
    *out = std::move(value);
    return true;
}

bool readPropertyListFile(const std::string& fileName, PlistValue* out, std::string* error) {
    ssize_t size = 0;
    unsigned char* data = FileUtils::getInstance()->getFileData(fileName, "rb", &size);
    if (!data) {
        if (error) *error = "cannot read " + fileName;
        *out = PlistValue();
        return false;
    }
    // The bytes are copied so that the buffer can be freed before parsing. A size of zero or less
    // gives empty text, which the parser rejects with "expected an element".
    const std::string text(reinterpret_cast<const char*>(data),
                           static_cast<size_t>(size > 0 ? size : 0));
    std::free(data);
    return parsePropertyList(text, out, error);
}

}  // namespace engine
