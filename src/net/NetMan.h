// The HTTP transport: six worker threads on four request queues. A caller hands over a
// URL (and, for a POST, a protocol message), a handler and a queue index; a worker of
// that queue performs the request and calls the handler on the worker thread.
//
//   queue 0  threads 0, 1, 2   downloads (up to three at once, finishing in any order)
//   queue 1  thread 3          protocol requests, strictly one after another
//   queue 2  thread 4          -
//   queue 3  thread 5          -
//
// get() and post() may be called from any thread; requests posted before init() wait in
// their queue. init() and stop() belong to the main thread. The process-wide pool comes
// from getInstance(); a pool of one's own (tests, benchmarks) is made with new and
// stopped by its destructor.
#pragma once

#include "net/HttpClient.h"
#include "net/NetHandler.h"
#include "net/NetThread.h"
#include "runtime/BlockingQueue.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

class Protocol;

// One queued request; made by get()/post(), owned by its queue and then by the worker
// that performs it, and deleted after its last callback (or failed and deleted by
// stop() unperformed).
struct ReqEntry {
    bool isPost = false;
    NetReq req;
    NetHandler* handler = nullptr;  // not owned; alive until the last callback returns
    int timeout = 0;                // total time limit of the transfer, seconds
    size_t maxBodyBytes = 0;        // a longer response body fails the transfer
    LowSpeedLimit lowSpeed;         // none unless the caller sets one
};

class NetMan {
public:
    static constexpr int kThreadCount = 6;
    static constexpr int kQueueCount = 4;
    static constexpr int kDownloadQueue = 0;
    static constexpr int kProtocolQueue = 1;
    // Bounds of response bodies: protocol answers are small, downloads may be large.
    static constexpr size_t kMaxProtocolResponseBytes = size_t{1} << 20;
    static constexpr size_t kMaxDownloadBytes = size_t{64} << 20;

    // The process-wide pool, created on first use (threads not started).
    static NetMan* getInstance();

    NetMan();
    // Stops the pool (see stop()).
    ~NetMan();
    NetMan(const NetMan&) = delete;
    NetMan& operator=(const NetMan&) = delete;

    // Gives each thread its queue and starts it, in thread order. When a thread fails to
    // start, stops the pool and returns false. A running pool stays as it is (true).
    bool init();
    // Stops and waits for all six threads (a transfer in progress ends as it would),
    // then ends every request still queued through its handler's onResponseFailed, on
    // this thread, so no handler waits for an answer that will not come. A request
    // queued while the stop runs (a handler trying again) fails at once the same way.
    // A later init() starts the pool again.
    void stop();
    // The same stop without waiting for the network: every transfer in flight is
    // cancelled (HttpClient::setCancelling) and fails through its handler's
    // onResponseFailed, as do the requests still queued, so the pool ends within moments
    // whatever the servers do. For quitting. Cancels the transfers of every pool of the
    // process while it runs.
    void cancelAndStop();
    // True from the moment stop() has closed the queues until it returns.
    bool isStopping() const { return stopping_.load(); }
    // The queue with that index (0 to 3), or null for any other index.
    BlockingQueue<std::unique_ptr<ReqEntry>>* getReqQueue(int index);

    // Queues a GET of `url`. A null handler is refused (false, logged); a queue index
    // outside 0-3 fails the request through the handler's onResponseFailed on the
    // calling thread (false).
    bool get(const std::string& url, NetHandler* handler, int timeout, int queueIndex,
             size_t maxBodyBytes = kMaxDownloadBytes, LowSpeedLimit lowSpeed = {});
    // Queues a POST of the protocol's wire bytes, encoded at once on this thread; the
    // caller keeps the protocol and may destroy it when this returns. Refusals as for
    // get(); a null protocol or one that cannot be encoded also fails the request.
    bool post(const std::string& url, const Protocol* protocol, NetHandler* handler, int timeout,
              int queueIndex, size_t maxBodyBytes = kMaxProtocolResponseBytes);

    // Number of requests waiting in queue `index` (for diagnostics and tests).
    size_t pendingCount(int index);
    // Requests queued on any queue or still being performed (their handler not yet
    // returned): 0 once the network has nothing left to do. Any thread.
    size_t unfinishedCount() const { return unfinished_.load(); }
    // A worker's request has ended (its handler returned).
    void requestFinished() { --unfinished_; }

private:
    // Queues the entry, or fails it through its handler when the index is out of range
    // or the pool is stopping.
    bool enqueue(std::unique_ptr<ReqEntry> entry, int queueIndex);
    static int queueOfThread(int thread);
    void stopPool(bool cancelTransfers);

    std::unique_ptr<NetThread> threads_[kThreadCount];
    BlockingQueue<std::unique_ptr<ReqEntry>> queues_[kQueueCount];
    bool running_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> unfinished_{0};
};
