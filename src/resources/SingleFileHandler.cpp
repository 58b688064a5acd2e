// Single-file downloads (activity pictures and the like) report each step as an EventMan
// event carrying a status and the caller's tag.
#include "resources/SingleFileHandler.h"

#include "runtime/EventMan.h"

void SingleFileHandler::report(int status, int tag) {
    SingleFileEvent event(kSingleFileLoadEvent, status, tag);
    EventMan::getInstance()->dispatchEvent(&event);
}

void SingleFileHandler::onLoadOneStart(const std::string&, int) {
    report(SingleFileEvent::kStarted, tag);
}

void SingleFileHandler::onLoadOneSuccess(const std::string&, const std::string&,
                                         const std::string&) {
    report(SingleFileEvent::kSaved, tag);
}

void SingleFileHandler::onLoadOneFail(const std::string&) {
    report(SingleFileEvent::kFailed, tag);
}
