// A reader for XML property lists, the format of the engine's sprite-sheet descriptions:
// <plist><dict><key>frames</key><dict>...</dict>...</dict></plist>. It knows dict, array,
// string, integer, real, true and false, which is all that sprite sheets use.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Boolean, Array, Dictionary };
    using Dictionary = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue string(std::string text);
    static PlistValue number(Type type, double value);
    static PlistValue boolean(bool value);
    static PlistValue array(Array items);
    static PlistValue dictionary(Dictionary entries);

    Type type() const { return type_; }
    bool isDictionary() const { return type_ == Type::Dictionary; }
    const std::string& asString() const { return text_; }
    double asNumber() const { return number_; }
    bool asBool() const { return number_ != 0; }
    const Array& asArray() const;
    const Dictionary& asDictionary() const;
    // The entry under key of a dictionary, or a None value.
    const PlistValue& operator[](const std::string& key) const;

private:
    Type type_ = Type::None;
    std::string text_;
    double number_ = 0;
    std::shared_ptr<Array> array_;
    std::shared_ptr<Dictionary> dictionary_;
};

// How deeply values may nest (the JSON readers allow as many); sprite sheets use 4.
constexpr int kMaxPropertyListDepth = 1000;

// Parses the text of a property list. False, with the reason in *error, when it is not
// well-formed or nested deeper than kMaxPropertyListDepth; *out then holds None.
bool parsePropertyList(const std::string& text, PlistValue* out, std::string* error = nullptr);

// Reads a property list through FileUtils (search paths apply).
bool readPropertyListFile(const std::string& fileName, PlistValue* out,
                          std::string* error = nullptr);

}  // namespace engine
