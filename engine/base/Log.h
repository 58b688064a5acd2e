// Diagnostics: one line per call, with a tag naming the component. On Android the
// lines go to the system log; elsewhere to standard error.
#pragma once

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

void logLine(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Receives every line as well (tests use it to see what was logged); null to remove.
using LogSink = void (*)(LogLevel level, const char* tag, const char* message);
void setLogSink(LogSink sink);

}  // namespace engine

#define ENGINE_LOGD(tag, ...) ::engine::logLine(::engine::LogLevel::Debug, tag, __VA_ARGS__)
#define ENGINE_LOGI(tag, ...) ::engine::logLine(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define ENGINE_LOGW(tag, ...) ::engine::logLine(::engine::LogLevel::Warn, tag, __VA_ARGS__)
#define ENGINE_LOGE(tag, ...) ::engine::logLine(::engine::LogLevel::Error, tag, __VA_ARGS__)
