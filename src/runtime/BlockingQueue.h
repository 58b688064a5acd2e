// An unbounded first-in first-out hand-off between threads. pop() waits a limited time
// and yields a null (value-initialised) T when nothing arrived, which callers treat as
// "nothing to do"; T is therefore normally a pointer type.
#pragma once

#include "runtime/Cond.h"
#include "runtime/Mutex.h"

#include <cerrno>
#include <cstddef>
#include <deque>

template <class T>
class BlockingQueue {
public:
    BlockingQueue() = default;
    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    // Appends the item and wakes every waiting consumer.
    void push(const T& item) {
        ScopedMutex guard(mutex);
        items.push_back(item);
        cond.broadcast();
    }

    // Removes and returns the front item, waiting up to `ms` milliseconds for one
    // (less than 1: no limit). Returns T() when the time ran out with the queue empty.
    T pop(int ms) {
        ScopedMutex guard(mutex);
        if (ms < 1) {
            while (items.empty()) {
                cond.wait(mutex, 0);
            }
        } else {
            const timespec deadline = Cond::deadlineAfter(ms);
            while (items.empty()) {
                if (cond.waitUntil(mutex, deadline) == ETIMEDOUT) {
                    break;
                }
            }
        }
        if (items.empty()) {
            return T();
        }
        T front = items.front();
        items.pop_front();
        return front;
    }

    // Number of items waiting, null items included.
    size_t size() {
        ScopedMutex guard(mutex);
        return items.size();
    }

private:
    std::deque<T> items;
    Mutex mutex;
    Cond cond;
};
