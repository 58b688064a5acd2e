// The files of one ResMan group that download one after another at the network's pace:
// a list of files, of which at most `maxParallel` are in flight at once. A file that
// completes starts the next one right where it completed, on the network worker, so the
// downloads do not wait for the main thread's next frame; its events travel to the main
// thread without blocking the worker (URLLoader's posted events), still in order. How far
// the workers may run ahead of the main thread is bounded too: at most `maxUndelivered`
// completions wait for their delivery, so the bytes held in memory stay bounded when the
// frames are slow. Safe to use from any thread; nothing is started while its lock is held.
#pragma once

#include "resources/FilesMD5.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class DownloadFeed : public std::enable_shared_from_this<DownloadFeed> {
public:
    struct Item {
        std::string path;
        FileAttr attr;
    };
    // Starts the first attempt of one file; called without the feed's lock held.
    using Starter = std::function<void(const std::shared_ptr<DownloadFeed>&, const Item&)>;

    DownloadFeed(std::deque<Item> items, size_t maxParallel, size_t maxUndelivered,
                 Starter starter);

    // Starts files while the limits allow. Any thread.
    void pump();
    // A file's download succeeded and its completion was posted (network worker).
    void fileCompleted();
    // A completion was delivered on the main thread.
    void completionDelivered();
    // A file failed for good (main thread).
    void fileFailed();
    // Starts nothing more; returns how many files were never started.
    size_t close();
    bool closed() const;

private:
    mutable std::mutex mutex_;
    std::deque<Item> items_;
    const size_t maxParallel_;
    const size_t maxUndelivered_;
    const Starter starter_;
    size_t inFlight_ = 0;     // started and not yet completed or failed for good
    size_t undelivered_ = 0;  // completed, waiting for the main thread
    bool closed_ = false;
};
