// One formatted line per call: to the Android system log there, to standard error
// elsewhere (debug lines only with WORDSEARCH_VERBOSE set), and to the sink a test or
// host installed.
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
std::atomic<LogSink> g_sink{nullptr};

#ifdef __ANDROID__
int androidPriority(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return ANDROID_LOG_DEBUG;
        case LogLevel::Info:
            return ANDROID_LOG_INFO;
        case LogLevel::Warn:
            return ANDROID_LOG_WARN;
        case LogLevel::Error:
            return ANDROID_LOG_ERROR;
    }
    return ANDROID_LOG_INFO;
}
#else
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warn:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "I";
}
#endif
}  // namespace

void setLogSink(LogSink sink) {
    g_sink.store(sink);
}

void logLine(LogLevel level, const char* tag, const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
#ifdef __ANDROID__
    __android_log_write(androidPriority(level), tag, message);
#else
    // Debug lines are kept out of the terminal unless asked for.
    static const bool verbose = std::getenv("WORDSEARCH_VERBOSE") != nullptr;
    if (level != LogLevel::Debug || verbose) {
        std::fprintf(stderr, "%s/%s: %s\n", levelName(level), tag, message);
    }
#endif
    if (LogSink sink = g_sink.load()) {
        sink(level, tag, message);
    }
}

}  // namespace engine
