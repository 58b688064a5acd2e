// One network worker: a Thread that takes requests from the request queue it serves,
// performs each as a blocking HTTP transfer and calls the request's handler on this
// thread. The queue is set before the thread starts and not changed while it runs.
#pragma once

#include "runtime/BlockingQueue.h"
#include "runtime/Thread.h"

#include <memory>

class NetMan;
struct ReqEntry;

class NetThread : public Thread {
public:
    explicit NetThread(NetMan* owner) : owner_(owner) {}

    // Serves the owner's request queue `index` from now on (an index without a queue is
    // ignored). Set before the thread starts.
    void setPriority(int index);
    BlockingQueue<std::unique_ptr<ReqEntry>>* getQueue() const { return queue_; }

protected:
    // Until a stop is requested or the queue is closed: pop a request, perform it, call
    // its handler, delete it.
    void run() override;

private:
    static void perform(const ReqEntry& entry);

    NetMan* owner_;                                              // not owned; owns this thread
    BlockingQueue<std::unique_ptr<ReqEntry>>* queue_ = nullptr;  // the owner's
};
