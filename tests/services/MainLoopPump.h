// For tests of the client services over the real transport: the main thread's side of
// the event queue without a running director. Workers that deliver an answer block
// until the main thread drains the queue, so a test drains it while it waits for the
// server, and stops a pool while draining so a worker still delivering is let go.
#pragma once

#include "net/NetMan.h"
#include "runtime/EventDispatchQueue.h"

#include <gtest/gtest.h>
#include "support/BoundedWait.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace services_support {

// Drains the queue until `done` holds (a broken transport gives up after a minute).
inline void pumpUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        EventDispatchQueue::getInstance()->update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "gave up waiting";
            return;
        }
    }
}

// Stops the pool, draining the queue meanwhile.
inline void stopPumping(NetMan& pool) {
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        pool.stop();
        stopped = true;
    });
    bounded_wait::untilOrAbort([&] { return stopped.load(); }, "the network pool to stop",
                               [] {
                                   EventDispatchQueue::getInstance()->update(0.0f);
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               });
    stopper.join();
}

}  // namespace services_support
