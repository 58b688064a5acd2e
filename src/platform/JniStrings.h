// Conversions between the library's UTF-8 strings and Java strings. They go through
// UTF-16 (NewString / GetStringChars) rather than the JNI "UTF" calls, because those use
// modified UTF-8, which writes characters outside the BMP (emoji) differently and
// rejects standard four-byte sequences. Malformed UTF-8 becomes U+FFFD.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace jni_strings {

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const char16_t* text, size_t length);

// A new local reference, or null when the VM is out of memory (exception pending).
jstring toJava(JNIEnv* env, const std::string& text);
// A String[] holding texts in order; null when the VM is out of memory.
jobjectArray toJavaArray(JNIEnv* env, const std::vector<std::string>& texts);
// "" for a null string.
std::string fromJava(JNIEnv* env, jstring text);

}  // namespace jni_strings
