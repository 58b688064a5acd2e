// The directory updates' worker thread: a queue of owned jobs, each one's work done on the
// worker and its continuation delivered on the main thread as an event on the worker.
#include "resources/ResDirWorker.h"

#include "engine/platform/Log.h"
#include "runtime/Event.h"

#include <unistd.h>

#include <string>

namespace {

constexpr const char* kTag = "ResDirWorker";
constexpr const char* kJobDone = "kEventTypeResDirJobDone";

class JobDoneEvent : public Event {
public:
    explicit JobDoneEvent(ResDirWorker::Job* job) : Event(kJobDone), job(job) {}
    ResDirWorker::Job* const job;
};

}  // namespace

ResDirWorker* ResDirWorker::getInstance() {
    static ResDirWorker* instance = new ResDirWorker();
    return instance;
}

void ResDirWorker::post(std::unique_ptr<Job> job) {
    ++unfinished_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    if (runningIn_ == getpid()) return;
    runningIn_ = getpid();
    addEventListener(kJobDone, this, eventHandler(&ResDirWorker::onJobDone), 0);
    if (start()) return;
    // Without a thread the work is done here rather than never.
    ENGINE_LOGE(kTag, "the worker thread did not start; its jobs run on the main thread");
    runningIn_ = 0;
    std::deque<std::unique_ptr<Job>> jobs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs.swap(jobs_);
    }
    for (std::unique_ptr<Job>& queued : jobs) {
        if (queued->work) queued->work();
        if (queued->then) queued->then();
        --unfinished_;
    }
}

std::unique_ptr<ResDirWorker::Job> ResDirWorker::next() {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return !jobs_.empty(); });
    std::unique_ptr<Job> job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
}

void ResDirWorker::run() {
    for (;;) {
        std::unique_ptr<Job> job = next();
        if (job->work) job->work();
        JobDoneEvent done(job.get());
        dispatchEvent(&done);  // returns once `then` has run on the main thread
        job.reset();
        --unfinished_;
    }
}

void ResDirWorker::onJobDone(Event* event) {
    Job* job = static_cast<JobDoneEvent*>(event)->job;
    if (job->then) job->then();
}
