// UTF-8 to UTF-16 and back by hand (malformed input becomes U+FFFD, unpaired surrogates
// too), and the JNI calls that make Java strings and string arrays from ours and read
// them back.
#include "platform/JniStrings.h"

namespace jni_strings {

namespace {
// Text bound for Java is decoded to code points, rebuilt as UTF-16 and handed to NewString; text
// from Java takes the reverse path through GetStringChars and appendUtf8. Bad input never stops a
// conversion, as it is replaced and decoding goes on. VM failures are reported differently: toJava
// and toJavaArray return null and leave the exception pending for the caller to notice, while
// fromJava returns an empty string.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point starting at text[i] and advances i past it; malformed or
// overlong sequences and surrogates decode as U+FFFD, consuming one byte.
char32_t decodeUtf8(const std::string& text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, so it
    // is rejected as overlong; each of its two bytes then yields one U+FFFD.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + extra >= text.size()) {  // truncated at the end
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives U+FFFD and then "A".
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

// Expects a code point up to 0x10FFFF that is no surrogate, and does not check; utf16ToUtf8
// replaces lone surrogates first. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input, since no byte yields more than one UTF-16 unit: four bytes make at
    // most a pair.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = decodeUtf8(text, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits
            // 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = kReplacement;  // an unpaired surrogate has no UTF-8 form
        }
        appendUtf8(out, unit);
    }
    return out;
}

jstring toJava(JNIEnv* env, const std::string& text) {
    std::u16string wide = utf8ToUtf16(text);
    // The length is passed explicitly, so zero characters inside the text survive.
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()),
                          static_cast<jsize>(wide.size()));
}

jobjectArray toJavaArray(JNIEnv* env, const std::vector<std::string>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    bool failed = env->ExceptionCheck() || !array;
    env->DeleteLocalRef(stringClass);
    for (size_t i = 0; !failed && i < texts.size(); ++i) {
        jstring element = toJava(env, texts[i]);
        failed = env->ExceptionCheck() || !element;
        if (failed) break;
        env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
        failed = env->ExceptionCheck();
        // The array now holds the element, so the local reference is dropped on each pass;
        // otherwise a long vector could fill the local reference table.
        env->DeleteLocalRef(element);
    }
    // A half-filled array is never returned. The exception stays pending, which is how
    // CallScope::ready learns of the failure.
    if (failed && array) {
        env->DeleteLocalRef(array);
        return nullptr;
    }
    return array;
}

std::string fromJava(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (env->ExceptionCheck() || !chars) return std::string();
    std::string out =
        utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

}  // namespace jni_strings
