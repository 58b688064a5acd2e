// The application singleton and its launch.
#include "engine/platform/Application.h"

#include "engine/base/FrameHost.h"

namespace engine {

namespace {

// Remembers the application constructed last and runs each application's launch hook at most once,
// keeping its result.
Application* gInstance = nullptr;

}  // namespace

Application::Application() {
    gInstance = this;
}

Application::~Application() {
    // Destroying an older instance must not clear the pointer to a newer one.
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() {
    return gInstance;
}

bool Application::run() {
    if (launched_) return launchResult_;
    // Set before the hook, so a nested run() returns false instead of launching again.
    launched_ = true;
    launchResult_ = applicationDidFinishLaunching();
    return launchResult_;
}

void Application::setAnimationInterval(double seconds) {
    if (FrameHost* host = FrameHost::current()) host->setAnimationInterval(seconds);
}

std::string Application::getCurrentLanguage() const {
    return "en";
}

std::string Application::getTargetPlatform() const {
#ifdef __ANDROID__
    return "android";
#else
    return "linux";
#endif
}

}  // namespace engine
