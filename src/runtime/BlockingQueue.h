// An unbounded first-in first-out hand-off between threads that owns what it holds.
// pop() waits for an item and returns nothing when its time ran out or the queue was
// closed; close() wakes every waiting consumer at once, so a stopping consumer needs no
// dummy item to wake it. A closed queue takes no more items until it is reopened; what
// it still holds is taken out whole with drain(). T may be move-only (std::unique_ptr).
#pragma once

#include "runtime/Cond.h"
#include "runtime/Mutex.h"

#include <cerrno>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

template <class T>
class BlockingQueue {
public:
    BlockingQueue() = default;
    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    // Appends the item and wakes every waiting consumer. A closed queue refuses it
    // (false) and leaves `item` as it was, so the caller still has it.
    bool push(T&& item) {
        ScopedMutex guard(mutex_);
        if (closed_) return false;
        items_.push_back(std::move(item));
        cond_.broadcast();
        return true;
    }

    // Removes and returns the front item, waiting up to `ms` milliseconds for one
    // (less than 1: no limit). Nothing when the time ran out with the queue empty, or
    // once the queue is closed (items it still holds stay for drain()).
    std::optional<T> pop(int ms) {
        ScopedMutex guard(mutex_);
        if (ms < 1) {
            while (items_.empty() && !closed_) {
                cond_.wait(mutex_, 0);
            }
        } else {
            const timespec deadline = Cond::deadlineAfter(ms);
            while (items_.empty() && !closed_) {
                if (cond_.waitUntil(mutex_, deadline) == ETIMEDOUT) {
                    break;
                }
            }
        }
        if (closed_ || items_.empty()) {
            return std::nullopt;
        }
        std::optional<T> front(std::move(items_.front()));
        items_.pop_front();
        return front;
    }

    // Refuses further items and wakes every waiting pop.
    void close() {
        ScopedMutex guard(mutex_);
        closed_ = true;
        cond_.broadcast();
    }

    // Takes items again after close().
    void reopen() {
        ScopedMutex guard(mutex_);
        closed_ = false;
    }

    // Removes and returns every item held, front first.
    std::deque<T> drain() {
        ScopedMutex guard(mutex_);
        std::deque<T> all;
        all.swap(items_);
        return all;
    }

    // Number of items waiting.
    size_t size() {
        ScopedMutex guard(mutex_);
        return items_.size();
    }

private:
    std::deque<T> items_;
    bool closed_ = false;
    Mutex mutex_;
    Cond cond_;
};
