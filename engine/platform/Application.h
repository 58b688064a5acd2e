// The application object the host creates once: the engine calls its launch hook when
// run() starts it, and the background / foreground hooks as the host reports them.
#pragma once

#include <string>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one instance (the last constructed and not yet destroyed), or null.
    static Application* getInstance();

    // Called once by run(); returning false means the launch failed.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the application: calls applicationDidFinishLaunching() the first time and
    // returns its result; later calls return the first result without calling it again.
    // The host then drives Director::mainLoop().
    bool run();
    bool hasLaunched() const { return launched_; }

    // Sets the director's frame interval.
    virtual void setAnimationInterval(double seconds);
    // A two-letter language code; "en" unless the host says otherwise.
    virtual std::string getCurrentLanguage() const;
    virtual std::string getTargetPlatform() const;

private:
    bool launched_ = false;
    bool launchResult_ = false;
};

}  // namespace engine
