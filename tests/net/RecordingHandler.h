// A NetHandler that records each request's callbacks (which ones, on which thread, with
// what response) and lets a test wait until a number of requests have ended.
#pragma once

#include "net/NetHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RecordingHandler : public NetHandler {
public:
    struct Outcome {
        std::string url;
        bool succeeded = false;
        std::string response;
        std::thread::id thread;
    };

    void onLoadStart(const NetReq& req) override {
        std::lock_guard<std::mutex> guard(mutex_);
        started_.push_back(req.url);
    }
    void onResponseSuccess(const NetReq& req, const std::string& response) override {
        finish(req, true, response);
    }
    void onResponseFailed(const NetReq& req) override { finish(req, false, ""); }

    // Blocks until `count` requests have ended (or, when something is broken, a long
    // while has passed); their outcomes in the order they ended.
    std::vector<Outcome> waitForOutcomes(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!ended_.wait_for(lock, std::chrono::seconds(60),
                             [&] { return outcomes_.size() >= count; })) {
            ADD_FAILURE() << "gave up waiting: " << outcomes_.size() << " of " << count
                          << " requests ended";
        }
        return outcomes_;
    }
    std::vector<Outcome> outcomes() {
        std::lock_guard<std::mutex> guard(mutex_);
        return outcomes_;
    }
    std::vector<std::string> started() {
        std::lock_guard<std::mutex> guard(mutex_);
        return started_;
    }

private:
    // Notifies under the lock: the test may destroy the handler as soon as it sees the
    // last outcome, so nothing of it may be touched after the lock is released.
    void finish(const NetReq& req, bool succeeded, const std::string& response) {
        std::lock_guard<std::mutex> guard(mutex_);
        outcomes_.push_back({req.url, succeeded, response, std::this_thread::get_id()});
        ended_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    std::vector<std::string> started_;
    std::vector<Outcome> outcomes_;
};
