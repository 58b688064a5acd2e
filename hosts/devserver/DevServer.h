// The development server: one loopback HTTP server that plays both the resource server
// (the resource tree under the resource base, "/newslots/") and the request API (the six
// activity scripts under the PHP base and the application identifier), with the paths,
// keys and routing the client itself uses, taken from the deployment settings in use
// (DeploymentSettings::current()). Every request is reported as one line, with what the
// client sent unscrambled, and, when a request log is named, as one JSON object per line
// of that file, in the order the requests arrived.
#pragma once

#include "ResourceTree.h"
#include "ScriptAnswers.h"
#include "httpserver/LoopbackHttpServer.h"

#include <json/value.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

struct DevServerConfig {
    int port = 0;  // 0: a free port
    std::string resourcesDir;
    std::string answersDir;
    std::string requestLogPath;  // empty: no request log
    // Receives each report line; by default they go to standard output.
    std::function<void(const std::string&)> printLine;
};

class DevServer {
public:
    explicit DevServer(DevServerConfig config);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Checks the folders and the settings, opens the request log and listens; false
    // with a message naming the problem.
    bool start(std::string& error);

    int port() const { return http_ ? http_->port() : 0; }
    // "http://127.0.0.1:<port>".
    std::string baseUrl() const;
    // The URL path of a script, "/newslots/<appname>/get_ad_controll.php".
    std::string scriptUrlPath(const RequestScript& script) const;
    // What is served and what a developer should check, for the start-up report.
    std::vector<std::string> describe() const;

private:
    HttpReply handle(const HttpRequest& request);
    HttpReply answerScript(const HttpRequest& request, const RequestScript& script,
                           Json::Value& entry, std::string& detail);
    HttpReply answerResource(const HttpRequest& request, Json::Value& entry, std::string& detail);
    void report(const HttpRequest& request, int status, Json::Value entry,
                const std::string& detail);

    DevServerConfig config_;
    ResourceTree tree_;
    ScriptAnswers answers_;
    std::string apiBase_;       // "/newslots/<appname>"
    std::string resourceBase_;  // "/newslots/"
    std::unique_ptr<LoopbackHttpServer> http_;

    std::mutex reportLock_;  // orders the report lines and the request log
    uint64_t served_ = 0;
    std::FILE* requestLog_ = nullptr;
};

}  // namespace devserver
