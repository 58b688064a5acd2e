// The network worker loop: one request at a time from one queue, its handler told when
// it starts and how it ended.
#include "net/NetThread.h"

#include "net/HttpClient.h"
#include "net/NetMan.h"

#include <memory>

void NetThread::setPriority(int index) {
    queue_ = owner_->getReqQueue(index);
}

void NetThread::run() {
    while (!shouldStop()) {
        // A null item is nothing to do, or the pool waking this thread to stop.
        std::unique_ptr<const ReqEntry> entry(queue_->pop(kPopWaitMs));
        if (entry) perform(*entry);
    }
}

void NetThread::perform(const ReqEntry& entry) {
    entry.handler->onLoadStart(entry.req);
    std::string response;
    const bool succeeded =
        entry.isPost ? HttpClient::post(entry.req.url, entry.req.body, response, entry.timeout,
                                        entry.maxBodyBytes)
                     : HttpClient::get(entry.req.url, response, entry.timeout, entry.maxBodyBytes);
    if (succeeded) {
        entry.handler->onResponseSuccess(entry.req, response);
    } else {
        entry.handler->onResponseFailed(entry.req);
    }
}
