// The handler of ResMan::loadSingleFile: reports the one file's progress as
// "kSingleFileLoadEvent" through EventMan, with the caller's tag to recognise its file.
#pragma once

#include "resources/ResHandler.h"
#include "runtime/Event.h"

#include <string>

inline constexpr const char* kSingleFileLoadEvent = "kSingleFileLoadEvent";

class SingleFileEvent : public Event {
public:
    // A download attempt started, the file is saved, or the file failed.
    static constexpr int kStarted = 1;
    static constexpr int kSaved = 2;
    static constexpr int kFailed = 3;

    SingleFileEvent(const std::string& type, int status, int tag)
        : Event(type), status(status), tag(tag) {}
    const int status;
    const int tag;
};

class SingleFileHandler : public ResHandler {
public:
    explicit SingleFileHandler(int tag) : tag(tag) {}

    void onLoadOneStart(const std::string& path, int attempt) override;
    void onLoadOneSuccess(const std::string& path, const std::string& savePath,
                          const std::string& data) override;
    void onLoadOneFail(const std::string& path) override;

    // Dispatches the event of `status` for `tag` through EventMan.
    static void report(int status, int tag);

    const int tag;
};
