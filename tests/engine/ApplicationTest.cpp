// The application object: one launch however often run() is called, and the instance
// lookup the hosts use.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"

namespace {

class CountingApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        ++launches;
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int launches = 0;
};

TEST(Application, RunLaunchesOnceAndIsFoundAsTheInstance) {
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    {
        CountingApplication app;
        EXPECT_EQ(engine::Application::getInstance(), &app);
        EXPECT_TRUE(app.run());
        EXPECT_TRUE(app.run());
        EXPECT_EQ(app.launches, 1);
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

}  // namespace
