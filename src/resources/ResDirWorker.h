// The file work of directory updates, off the main thread: reading and checking files,
// copying them into the cache and flushing them to disk can take seconds for a large
// update, far longer than a frame. One worker thread, started on first use, runs the
// queued jobs one after another in the order they were posted. A job's `work` runs on
// the worker; its `then` runs afterwards on the main thread, delivered through the
// event queue while the worker waits, so results reach the main thread in the order the
// jobs were posted and the next job starts only once the previous one's `then` returned.
#pragma once

#include "runtime/EventDispatcher.h"
#include "runtime/EventListener.h"
#include "runtime/Thread.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class Event;

class ResDirWorker : public Thread, public EventDispatcher, public EventListener {
public:
    struct Job {
        std::function<void()> work;  // on the worker
        std::function<void()> then;  // on the main thread, after work
    };

    // The process-wide worker, kept until the process ends.
    static ResDirWorker* getInstance();

    // Queues the job (main thread), starting the worker if it is not running in this
    // process yet.
    void post(std::unique_ptr<Job> job);
    // Jobs queued or not yet through their `then`: 0 once the worker has nothing to do.
    size_t unfinishedCount() const { return unfinished_.load(); }

protected:
    void run() override;

private:
    ResDirWorker() = default;
    std::unique_ptr<Job> next();
    void onJobDone(Event* event);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Job>> jobs_;
    std::atomic<size_t> unfinished_{0};
    // The process the worker thread was started in: a forked child starts its own.
    pid_t runningIn_ = 0;
};
