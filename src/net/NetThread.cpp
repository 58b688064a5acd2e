// The network worker loop: one request at a time from one queue, its handler told when
// it starts and how it ended.
#include "net/NetThread.h"

#include <openssl/crypto.h>

#include <memory>
#include <optional>

#include "net/HttpClient.h"
#include "net/NetMan.h"

void NetThread::setPriority(int index) {
    // An index without a queue leaves the thread on the queue it had.
    if (BlockingQueue<std::unique_ptr<ReqEntry>>* queue = owner_->getReqQueue(index)) {
        queue_ = queue;
    }
}

void NetThread::run() {
    if (queue_ == nullptr) return;  // started before it was given a queue
    while (!shouldStop()) {
        // Waits without limit: the pool closes the queue to wake this thread to stop.
        std::optional<std::unique_ptr<ReqEntry>> entry = queue_->pop(0);
        if (!entry) break;
        perform(**entry);
        entry.reset();
        owner_->requestFinished();
    }
    // The TLS library keeps per-thread state (its error queue) for every thread that made
    // a request. Workers are detached, so their thread-exit cleanup can still be running
    // when the pool's owner has seen them stop and the process ends; freeing it here, before
    // the thread reports itself finished, leaves nothing behind.
    OPENSSL_thread_stop();
}

void NetThread::perform(const ReqEntry& entry) {
    entry.handler->onLoadStart(entry.req);
    std::string response;
    const bool succeeded = entry.isPost
                               ? HttpClient::post(entry.req.url, entry.req.body, response,
                                                  entry.timeout, entry.maxBodyBytes, entry.lowSpeed)
                               : HttpClient::get(entry.req.url, response, entry.timeout,
                                                 entry.maxBodyBytes, entry.lowSpeed);
    if (succeeded) {
        entry.handler->onResponseSuccess(entry.req, response);
    } else {
        entry.handler->onResponseFailed(entry.req);
    }
}
