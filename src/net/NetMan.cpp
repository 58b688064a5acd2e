// The worker pool and its request queues: the fixed assignment of threads to queues,
// starting and stopping the pool, and turning get/post calls into queued entries.
#include "net/NetMan.h"

#include "net/Protocol.h"

#include "engine/platform/Log.h"

namespace {

const char* const kTag = "NetMan";

// The entry of a GET or POST of `url`; null (logged) without a handler to tell.
std::unique_ptr<ReqEntry> makeEntry(bool isPost, const std::string& url, NetHandler* handler,
                                    int timeout, size_t maxBodyBytes) {
    if (handler == nullptr) {
        ENGINE_LOGE(kTag, "%s %s refused: no handler", isPost ? "POST" : "GET", url.c_str());
        return nullptr;
    }
    auto entry = std::make_unique<ReqEntry>();
    entry->isPost = isPost;
    entry->req.url = url;
    entry->handler = handler;
    entry->timeout = timeout;
    entry->maxBodyBytes = maxBodyBytes;
    return entry;
}

}  // namespace

NetMan* NetMan::getInstance() {
    static NetMan* instance = new NetMan();  // kept until the process ends
    return instance;
}

NetMan::NetMan() {
    for (auto& thread : threads_) thread = std::make_unique<NetThread>(this);
}

NetMan::~NetMan() {
    stop();
}

int NetMan::queueOfThread(int thread) {
    return thread < 3 ? 0 : thread - 2;  // threads 0-2 on queue 0, then one per queue
}

bool NetMan::init() {
    if (running_) return true;
    running_ = true;
    for (int i = 0; i < kThreadCount; ++i) {
        threads_[i]->setPriority(queueOfThread(i));
        if (!threads_[i]->start()) {
            ENGINE_LOGE(kTag, "network thread %d did not start", i);
            stop();
            return false;
        }
    }
    return true;
}

void NetMan::stop() {
    stopPool(false);
}

void NetMan::cancelAndStop() {
    stopPool(true);
}

void NetMan::stopPool(bool cancelTransfers) {
    for (auto& thread : threads_) thread->stop();
    // Closing the queues wakes every idle worker to see the stop at once.
    for (auto& queue : queues_) queue.close();
    stopping_ = true;
    // After the queues closed, so a handler trying again cannot start a fresh transfer.
    if (cancelTransfers) HttpClient::setCancelling(true);
    for (auto& thread : threads_) thread->waitStop();
    if (cancelTransfers) HttpClient::setCancelling(false);
    for (auto& queue : queues_) {
        for (std::unique_ptr<ReqEntry>& entry : queue.drain()) {
            ENGINE_LOGW(kTag, "%s ended unperformed: the network stopped", entry->req.url.c_str());
            entry->handler->onResponseFailed(entry->req);
            requestFinished();
        }
    }
    for (auto& queue : queues_) queue.reopen();
    stopping_ = false;
    running_ = false;
}

BlockingQueue<std::unique_ptr<ReqEntry>>* NetMan::getReqQueue(int index) {
    if (index < 0 || index >= kQueueCount) return nullptr;
    return &queues_[index];
}

bool NetMan::get(const std::string& url, NetHandler* handler, int timeout, int queueIndex,
                 size_t maxBodyBytes, LowSpeedLimit lowSpeed) {
    std::unique_ptr<ReqEntry> entry = makeEntry(false, url, handler, timeout, maxBodyBytes);
    if (!entry) return false;
    entry->lowSpeed = lowSpeed;
    return enqueue(std::move(entry), queueIndex);
}

bool NetMan::post(const std::string& url, const Protocol* protocol, NetHandler* handler,
                  int timeout, int queueIndex, size_t maxBodyBytes) {
    std::unique_ptr<ReqEntry> entry = makeEntry(true, url, handler, timeout, maxBodyBytes);
    if (!entry) return false;
    if (protocol != nullptr) entry->req.type = protocol->type;
    if (protocol == nullptr || !protocol->encode(entry->req.body)) {
        ENGINE_LOGE(kTag, "POST %s failed: %s", url.c_str(),
                    protocol == nullptr ? "no message" : "message not encoded");
        handler->onResponseFailed(entry->req);
        return false;
    }
    return enqueue(std::move(entry), queueIndex);
}

bool NetMan::enqueue(std::unique_ptr<ReqEntry> entry, int queueIndex) {
    BlockingQueue<std::unique_ptr<ReqEntry>>* queue = getReqQueue(queueIndex);
    if (queue == nullptr) {
        ENGINE_LOGE(kTag, "%s refused: no request queue %d", entry->req.url.c_str(), queueIndex);
        entry->handler->onResponseFailed(entry->req);
        return false;
    }
    ++unfinished_;
    if (!queue->push(std::move(entry))) {
        // Closed by a stop in progress; the entry was not taken.
        --unfinished_;
        ENGINE_LOGW(kTag, "%s refused: the network is stopping", entry->req.url.c_str());
        entry->handler->onResponseFailed(entry->req);
        return false;
    }
    return true;
}

size_t NetMan::pendingCount(int index) {
    BlockingQueue<std::unique_ptr<ReqEntry>>* queue = getReqQueue(index);
    return queue == nullptr ? 0 : queue->size();
}
