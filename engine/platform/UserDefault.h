// Persistent key-value settings (booleans, integers, floats, strings) in one small text
// file in the writable directory. Every change is written through at once, replacing the
// file atomically, so a crash never leaves a half-written file and nothing set is lost.
// When the writable directory changes, the settings of the new directory are loaded.
#pragma once

#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    // The file's name inside the writable directory.
    static constexpr const char* kFileName = "UserDefault.txt";

    static UserDefault* getInstance();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    // Each returns whether the value reached the disk (it is kept in memory either way).
    bool setBoolForKey(const char* key, bool value);
    bool setIntegerForKey(const char* key, int value);
    bool setFloatForKey(const char* key, float value);
    bool setDoubleForKey(const char* key, double value);
    bool setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key);
    bool deleteValueForKey(const char* key);
    // Writes the current values (again); false when the file could not be replaced.
    bool flush();

    // The file the values are kept in.
    std::string getFilePath() const;

    // A separate store over another file (tests use it to simulate a restart).
    explicit UserDefault(const std::string& filePath);

private:
    UserDefault() = default;
    // Reloads when the file to use has changed (the writable directory moved).
    void ensureLoaded();
    void load();
    bool set(const char* key, const std::string& value);
    const std::string* find(const char* key);

    bool followsWritablePath_ = true;
    std::string filePath_;
    bool loaded_ = false;
    bool unsaved_ = false;  // the last write failed: memory is ahead of the file
    std::map<std::string, std::string> values_;
};

}  // namespace engine
