// What the resource tests share: a writable directory and a package folder in a temporary
// directory, the engine's file search over them, a resource server of three hosts
// registered with ResMan, the real network pool with the event drain on the main loop, a
// virtual frame clock, and a random source that counts up, so consecutive draws pick
// consecutive hosts and a retry always goes to another one.
#pragma once

#include "base/RandomSource.h"
#include "net/NetMan.h"
#include "resources/ResMan.h"
#include "resources/ResourceServer.h"
#include "resources/URLLoader.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/Thread.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

class ResourceFixture : public ::testing::Test {
protected:
    static constexpr int kHosts = 3;

    ResourceFixture() : server_(kHosts), random_(&countingRandom) {}

    void SetUp() override {
        drawCount() = 0;
        Thread::recordMainThreadId();
        files()->setWritablePath(temp_ / "writable");
        files()->setAssetsRoot(temp_ / "package");
        files()->setSearchPaths({});
        director()->reset();
        director()->setFrameClock([this] { return clock_; });
        director()->startAnimation();
        EventDispatchQueue::getInstance()->scheduleUpdate(*director()->getScheduler());
        ResMan::getInstance()->clearResServers();
        for (const std::string& base : server_.baseUrls())
            ResMan::getInstance()->addResServer(base);
        ResMan::setDiskAvailSizeSource([this] { return diskAvail_; });
        ASSERT_TRUE(NetMan::getInstance()->init());
    }

    void TearDown() override {
        // Frames run while the pool stops, so a worker still delivering is let go.
        std::atomic<bool> stopped{false};
        std::thread stopper([&] {
            NetMan::getInstance()->stop();
            stopped = true;
        });
        bounded_wait::untilOrAbort([&] { return stopped.load(); }, "the network pool to stop",
                                   [this] { frame(); });
        stopper.join();
        // Every download delivered its final event and its loader freed itself.
        EXPECT_EQ(URLLoader::liveCount(), 0u);
        ResMan::setDiskAvailSizeSource(nullptr);
        ResMan::getInstance()->clearResServers();
        EventDispatchQueue::getInstance()->unscheduleUpdate(*director()->getScheduler());
        director()->setFrameClock(nullptr);
        director()->reset();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    // One main-loop frame, 1/60 s later on the virtual clock.
    void frame() {
        clock_ += 1.0 / 60.0;
        director()->mainLoop();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    // Runs frames until `done` holds and no event waits (a broken transport gives up after
    // a minute instead of hanging).
    void runUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() || EventDispatchQueue::getInstance()->pendingCount() > 0) {
            frame();
            if (std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "gave up waiting";
                return;
            }
        }
    }

    // Moves the virtual clock on by `seconds` and runs one frame there.
    void advance(double seconds) {
        clock_ += seconds;
        frame();
    }

    std::string writable(const std::string& path) const { return temp_ / ("writable/" + path); }
    std::string package(const std::string& path) const { return temp_ / ("package/" + path); }
    void putPackaged(const std::string& path, const std::string& data) {
        temp_.write("package/" + path, data);
    }
    void putCached(const std::string& path, const std::string& data) {
        temp_.write("writable/" + path, data);
    }
    static bool exists(const std::string& file) { return std::ifstream(file).good(); }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    static uint32_t countingRandom() { return drawCount()++; }
    static std::atomic<uint32_t>& drawCount() {
        static std::atomic<uint32_t> count{0};
        return count;
    }

    TempDir temp_;
    ResourceServer server_;
    ScopedRandomSource random_;
    double clock_ = 0.0;
    uint64_t diskAvail_ = uint64_t{1} << 40;
};
