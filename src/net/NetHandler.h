// A network request as its handler sees it, and the callback interface a caller of the
// HTTP transport implements. The callbacks run on the worker thread that performs the
// request; only a request that is never performed (it could not be queued, or the pool
// stopped with it still queued) fails on the thread that queued it or stopped the pool.
// A handler that must touch the scene or shared state forwards its result with an event.
#pragma once

#include <cstdint>
#include <string>

struct NetReq {
    std::string url;
    // For a POST the encoded, scrambled protocol message; empty for a GET.
    std::string body;
    // For a POST the protocol type of the posted message; 0 for a GET.
    int32_t type = 0;
};

class NetHandler {
public:
    virtual ~NetHandler() = default;
    // The worker is about to perform the request.
    virtual void onLoadStart(const NetReq&) {}
    // The transfer completed with an HTTP status from 200 to 299.
    virtual void onResponseSuccess(const NetReq&, const std::string& /*response*/) {}
    // Anything else: no connection, a time limit, a status outside 200-299, a body over
    // its bound, a redirect refused, a request that could not be queued, or one still
    // queued when the pool stopped.
    virtual void onResponseFailed(const NetReq&) {}
};
