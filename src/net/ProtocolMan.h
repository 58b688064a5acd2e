// The single path by which protocol messages leave and enter the client. post() encodes
// a message and queues it on the protocol request queue, whose one worker performs the
// requests in posting order. The worker decodes each response and hands it to the main
// thread as a "kEventTypeNewProtocol" event through this object's own dispatcher; on the
// main thread the message goes to the processor registered for its type (none: it is
// dropped), and a request that yielded no message (no connection, a time limit, a
// status outside 200-299, a body that does not decode) raises "kEventTypeProtocolError"
// to this dispatcher's listeners.
//
// The worker stays blocked until delivery has finished, so while the main loop does not
// run, a response waits and later requests stay queued.
#pragma once

#include "net/NetHandler.h"
#include "runtime/EventDispatcher.h"
#include "runtime/EventListener.h"

#include <string>

class NetMan;
class Protocol;

class ProtocolMan : public NetHandler, public EventDispatcher, public EventListener {
public:
    static constexpr int kDefaultTimeoutSeconds = 15;

    // The process-wide manager, on the process-wide pool; created on first use.
    static ProtocolMan* getInstance();

    // A manager on a pool of one's own (tests, benchmarks); the pool must outlive it.
    explicit ProtocolMan(NetMan* pool);
    ~ProtocolMan() override;
    ProtocolMan(const ProtocolMan&) = delete;
    ProtocolMan& operator=(const ProtocolMan&) = delete;

    // Encodes `protocol` now and queues it to `url` on the protocol queue; the caller
    // keeps the message. False when the request failed at once (its error event has
    // then been raised already).
    bool post(const std::string& url, const Protocol* protocol);
    bool post(const std::string& url, const Protocol* protocol, int timeout);

    // Worker thread.
    void onResponseSuccess(const NetReq& req, const std::string& response) override;
    void onResponseFailed(const NetReq& req) override;

    // Main thread, the handler of "kEventTypeNewProtocol": delivers a finished request
    // to its processor or raises the error.
    void onNewProtocol(Event* event);

private:
    // Hands the finished request to the main thread and waits for its delivery.
    void deliver(const NetReq& req, Protocol* protocol);

    NetMan* pool_;  // not owned
};
