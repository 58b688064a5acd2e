// The feed's counts and the start of the next files outside its lock.
#include "resources/DownloadFeed.h"

#include <utility>
#include <vector>

// Hands queued files to the starter callback while two counts, files in flight and completions not
// yet delivered, are below their limits. Each report of a completion, delivery or failure adjusts
// the counts under the mutex and then pumps again. Closing empties the queue, so later pumps start
// nothing.
DownloadFeed::DownloadFeed(std::deque<Item> items, size_t maxParallel, size_t maxUndelivered,
                           Starter starter)
    : items_(std::move(items)),
      maxParallel_(maxParallel),
      maxUndelivered_(maxUndelivered),
      starter_(std::move(starter)) {}

// The feed must be owned by a shared_ptr, as shared_from_this() needs one. With five items,
// maxParallel_ 3 and maxUndelivered_ 10, the first call starts three.
void DownloadFeed::pump() {
    std::vector<Item> starting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (!closed_ && !items_.empty() && inFlight_ < maxParallel_ &&
               undelivered_ < maxUndelivered_) {
            starting.push_back(std::move(items_.front()));
            items_.pop_front();
            // Counted before the starter runs, so concurrent pumps cannot claim the same place.
            ++inFlight_;
        }
    }
    // Outside the lock: a start that fails at once comes back into the feed.
    const std::shared_ptr<DownloadFeed> self = shared_from_this();
    for (const Item& item : starting) starter_(self, item);
}

void DownloadFeed::fileCompleted() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_;
        ++undelivered_;
    }
    pump();
}

void DownloadFeed::completionDelivered() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (undelivered_ > 0) --undelivered_;
    }
    pump();
}

void DownloadFeed::fileFailed() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (inFlight_ > 0) --inFlight_;
    }
    pump();
}

// Returns how many files were dropped unstarted: five queued with two started gives 3, and a
// second call gives 0.
size_t DownloadFeed::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    const size_t notStarted = items_.size();
    items_.clear();
    return notStarted;
}

bool DownloadFeed::closed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
}
