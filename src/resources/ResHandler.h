// What a ResMan group tells its caller: each file's start (per attempt), success or
// failure, and the end of the group. Every call comes on the main thread. The group owns
// its handler and deletes it right after onLoadComplete.
#pragma once

#include <string>

class ResHandler {
public:
    virtual ~ResHandler() = default;
    virtual void onLoadOneStart(const std::string& /*path*/, int /*attempt*/) {}
    virtual void onLoadOneSuccess(const std::string& /*path*/, const std::string& /*savePath*/,
                                  const std::string& /*data*/) {}
    virtual void onLoadOneFail(const std::string& /*path*/) {}
    virtual void onLoadComplete(const std::string& /*saveDir*/, bool /*allSucceeded*/) {}
};
