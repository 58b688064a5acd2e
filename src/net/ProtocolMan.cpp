// The protocol transport: posting through the HTTP pool, decoding on the worker, and
// delivery on the main thread to processors or, failing that, as an error event.
#include "net/ProtocolMan.h"

#include "net/NetMan.h"
#include "net/Processor.h"
#include "net/Protocol.h"
#include "net/ProtocolEvents.h"

#include "engine/platform/Log.h"

#include <memory>

namespace {

// Two threads meet in this code. The pool's worker enters through the two onResponse methods,
// which both end in deliver(); the event it dispatches comes back to onNewProtocol() on the main
// thread. A failed request and an undecodable body both travel as a null message, so the choice
// between a processor and the error event is made in one place.
const char* const kTag = "ProtocolMan";

}  // namespace

ProtocolMan* ProtocolMan::getInstance() {
    static ProtocolMan* instance = new ProtocolMan(NetMan::getInstance());  // never destroyed
    return instance;
}

ProtocolMan::ProtocolMan(NetMan* pool) : pool_(pool) {
    // The object listens to its own dispatcher; without this registration a delivered event would
    // reach no handler here.
    addEventListener(kEventTypeNewProtocol, this, eventHandler(&ProtocolMan::onNewProtocol), 0);
}

ProtocolMan::~ProtocolMan() {
    // Must come first: the EventListener base is destroyed before the EventDispatcher base, which
    // would otherwise still hold this listener.
    removeAllForListener(this);
}

bool ProtocolMan::post(const std::string& url, const Protocol* protocol) {
    return post(url, protocol, kDefaultTimeoutSeconds);
}

bool ProtocolMan::post(const std::string& url, const Protocol* protocol, int timeout) {
    return pool_->post(url, protocol, this, timeout, NetMan::kProtocolQueue);
}

void ProtocolMan::onResponseSuccess(const NetReq& req, const std::string& response) {
    std::unique_ptr<Protocol> protocol = Protocol::decode(response);
    if (!protocol) ENGINE_LOGW(kTag, "%s: the response is no message", req.url.c_str());
    deliver(req, protocol.get());
    // Deleted only here, after the main thread has finished with it.
}

void ProtocolMan::onResponseFailed(const NetReq& req) {
    deliver(req, nullptr);
}

void ProtocolMan::deliver(const NetReq& req, Protocol* protocol) {
    ProtocolEvent event(kEventTypeNewProtocol);
    // The event only borrows the request and the message, which is sound because dispatchEvent()
    // returns after delivery.
    event.req = &req;
    event.protocol = protocol;
    dispatchEvent(&event);
}

void ProtocolMan::onNewProtocol(Event* event) {
    auto* delivered = static_cast<ProtocolEvent*>(event);
    if (delivered->protocol != nullptr) {
        const Processor* processor = Processor::getProcessor(delivered->protocol->type);
        if (processor != nullptr) {
            processor->process(delivered->protocol);
        } else {
            ENGINE_LOGD(kTag, "no processor for message type %d: dropped",
                        delivered->protocol->type);
        }
        // A message without a processor ends here too, so it raises no error event: the request
        // itself succeeded.
        return;
    }
    const NetReq& req = *delivered->req;
    ProtocolErrorEvent error(kEventTypeProtocolError, req.url, req.body, req.type);
    dispatchEvent(&error);
}
