// Routing each request to the resource tree or to a script's answer, and reporting it.
#include "DevServer.h"

#include "base/JsonText.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Utils.h"

#include <utility>

namespace devserver {
namespace {

// The path of an "http://host[:port]/path" URL.
std::string pathOfUrl(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const size_t slash = url.find('/', scheme + 3);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

// The host part of an "http://host[:port]/path" URL.
std::string hostOfUrl(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const size_t slash = url.find('/', scheme + 3);
    return url.substr(scheme + 3,
                      slash == std::string::npos ? std::string::npos : slash - scheme - 3);
}

bool beginsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Control bytes of a request target would reach the developer's terminal: shown as "?".
std::string printable(std::string text) {
    for (char& c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return text;
}

void printToStdout(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Output to a pipe or file is block buffered, so without the flush a line could appear long
    // after its request.
    std::fflush(stdout);
}

HttpReply notAllowed(const std::string& allowed) {
    HttpReply reply = HttpReply::text(405, "use " + allowed + "\n");
    reply.headers.emplace_back("Allow", allowed);
    return reply;
}

}  // namespace

// Members are initialised in declaration order, so config_ already holds the folders when tree_
// and answers_ read them; the parameter has been moved from by then. The keys are read here, so
// the deployment settings must be in force before the server is constructed, not just before
// start().
DevServer::DevServer(DevServerConfig config)
    : config_(std::move(config)),
      tree_(config_.resourcesDir),
      answers_(config_.answersDir, DeploymentSettings::current().requestKey,
               DeploymentSettings::current().responseKey) {
    // report() calls printLine unchecked, and calling an empty std::function throws.
    if (!config_.printLine) config_.printLine = printToStdout;
}

DevServer::~DevServer() {
    // Left to the automatic destruction, http_ would go after reportLock_, which is declared
    // later, and a request still running could lock a dead mutex.
    http_.reset();  // joins every connection before the log goes
    if (requestLog_) std::fclose(requestLog_);
}

bool DevServer::start(std::string& error) {
    const DeploymentSettings& settings = DeploymentSettings::current();
    if (!tree_.valid()) {
        error = "the resource tree '" + config_.resourcesDir + "' is not a folder";
        return false;
    }
    if (!answers_.valid()) {
        error = "the answers folder '" + config_.answersDir + "' is not a folder";
        return false;
    }
    if (settings.requestKey.empty() || settings.responseKey.empty() ||
        Utils::getPhpServer().empty() || Utils::getResServer().empty()) {
        error = "the deployment settings in use hold no keys or server hosts";
        return false;
    }
    // Script paths begin with "/", so apiBase_ ends without one. The bases and the log are set
    // before the route is added because handle() and its helpers read them without a lock.
    apiBase_ = pathOfUrl(Utils::getPhpServer()) + "/" + Utils::getAppName();
    resourceBase_ = pathOfUrl(Utils::getResServer());
    if (!config_.requestLogPath.empty()) {
        // Append mode keeps the lines of earlier runs, while "seq" starts again at 1 with each
        // server object.
        requestLog_ = std::fopen(config_.requestLogPath.c_str(), "a");
        if (!requestLog_) {
            error = "cannot write the request log '" + config_.requestLogPath + "'";
            return false;
        }
    }
    http_ = std::make_unique<LoopbackHttpServer>(config_.port);
    if (!http_->listening()) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(config_.port) + ": " +
                http_->listenError();
        // The message above needs http_ for its error text, so it is dropped only now; after that
        // port() returns 0 again.
        http_.reset();
        return false;
    }
    http_->setRecording(false);
    // A single route takes all paths, so unknown ones also reach handle() and get reported. The
    // lambda holds a bare pointer to this server, which must therefore outlive http_.
    http_->routePrefix("/", [this](const HttpRequest& request) { return handle(request); });
    return true;
}

std::string DevServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port());
}

std::string DevServer::scriptUrlPath(const RequestScript& script) const {
    return apiBase_ + script.scriptPath;
}

// Call this after a successful start(): before it the port is 0 and both bases are empty.
std::vector<std::string> DevServer::describe() const {
    std::vector<std::string> lines;
    lines.push_back("resources: " + tree_.root() + " at " + resourceBase_);
    lines.push_back("answers: " + answers_.folder());
    for (const RequestScript& script : ScriptAnswers::scripts()) {
        // A bad answer file does not stop start(); its problem is shown here in parentheses in
        // place of the file name.
        const std::string problem = answers_.problemWith(script);
        lines.push_back("  " + scriptUrlPath(script) + " <- " +
                        (problem.empty() ? script.answerFile : "(" + problem + ")"));
    }
    const std::string here = "127.0.0.1:" + std::to_string(port());
    const std::string local = "localhost:" + std::to_string(port());
    const std::pair<const char*, std::string> hosts[] = {
        {"php", hostOfUrl(Utils::getPhpServer())}, {"resource", hostOfUrl(Utils::getResServer())}};
    for (const auto& [name, host] : hosts) {
        // The comparison is textual and includes the port: on port 8765 "localhost:8765" passes,
        // while plain "localhost" gets a note.
        if (host != here && host != local) {
            lines.push_back(std::string("note: the settings' ") + name + " host is " + host +
                            ", so a client reading them does not reach this server (" + here + ")");
        }
    }
    return lines;
}

HttpReply DevServer::handle(const HttpRequest& request) {
    Json::Value entry(Json::objectValue);
    std::string detail;
    HttpReply reply;
    const RequestScript* script = nullptr;
    for (const RequestScript& candidate : ScriptAnswers::scripts()) {
        // The pointer stays valid after the loop because scripts() returns a reference to a static
        // vector.
        if (request.path == scriptUrlPath(candidate)) script = &candidate;
    }
    // Scripts are tried first because their paths can also begin with the resource base:
    // "/newslots/<appname>/..." lies under "/newslots/", and the tree would answer it.
    if (script) {
        reply = answerScript(request, *script, entry, detail);
    } else if (beginsWith(request.path, resourceBase_)) {
        reply = answerResource(request, entry, detail);
    } else {
        reply = HttpReply::text(404, "not a script or a resource\n");
        detail = "neither a script nor under " + resourceBase_;
    }
    // All three branches end here, so refused and unknown requests are reported too, with the
    // status actually sent.
    report(request, reply.status, std::move(entry), detail);
    return reply;
}

HttpReply DevServer::answerScript(const HttpRequest& request, const RequestScript& script,
                                  Json::Value& entry, std::string& detail) {
    // Set before the method check, so that a 405 is still logged under its script.
    entry["script"] = script.scriptPath;
    if (request.method != "POST") {
        detail = "scripts take POST";
        return notAllowed("POST");
    }
    const ScriptAnswers::Answer answer = answers_.answer(script, request.body);
    entry["request"] = answer.request;
    if (answer.status == 200) entry["answer"] = script.answerFile;
    // A note can accompany a 200, as when the request's type does not match the script.
    if (!answer.note.empty()) entry["note"] = answer.note;
    detail = answer.status == 200 ? "answer " + script.answerFile : answer.note;
    // The request is null when the body could not be unscrambled, and then there is nothing to
    // show.
    if (!answer.request.isNull()) detail += " | request " + compactJsonText(answer.request);
    if (answer.status != 200) return HttpReply::text(answer.status, answer.note + "\n");
    HttpReply reply = HttpReply::text(200, answer.body);
    reply.headers.emplace_back("Content-Type", "application/octet-stream");
    return reply;
}

HttpReply DevServer::answerResource(const HttpRequest& request, Json::Value& entry,
                                    std::string& detail) {
    if (request.method != "GET") {
        detail = "resources take GET";
        return notAllowed("GET");
    }
    // handle() has matched the prefix, so the cut is in range: "/newslots/audio_ogg/btn-click.ogg"
    // becomes "audio_ogg/btn-click.ogg".
    const ResourceTree::Answer answer = tree_.answer(request.path.substr(resourceBase_.size()));
    if (!answer.resourcePath.empty()) entry["resource"] = answer.resourcePath;
    if (!answer.note.empty()) entry["note"] = answer.note;
    detail = answer.note;
    switch (answer.outcome) {
        case ResourceTree::Outcome::Served:
        case ResourceTree::Outcome::Generated: {
            const bool generated = answer.outcome == ResourceTree::Outcome::Generated;
            entry["generated"] = generated;
            entry["bytes"] = static_cast<Json::UInt64>(answer.data.size());
            detail = std::to_string(answer.data.size()) + " bytes" +
                     (generated ? ", made from the tree" : "") +
                     (answer.note.empty() ? "" : "; skipped " + answer.note);
            HttpReply reply = HttpReply::text(200, answer.data);
            reply.headers.emplace_back("Content-Type", "application/octet-stream");
            return reply;
        }
        case ResourceTree::Outcome::Refused:
            return HttpReply::text(403, "refused: " + answer.note + "\n");
        case ResourceTree::Outcome::NotFound:
            break;
    }
    return HttpReply::text(404, "not found: " + answer.note + "\n");
}

void DevServer::report(const HttpRequest& request, int status, Json::Value entry,
                       const std::string& detail) {
    // Numbering, logging and printing share one lock, so the log and the printed lines keep the
    // same order. printLine runs inside it: a callback that waits for another request to this
    // server would deadlock.
    std::lock_guard<std::mutex> guard(reportLock_);
    entry["seq"] = static_cast<Json::UInt64>(++served_);
    entry["method"] = request.method;
    entry["path"] = request.path;
    entry["status"] = status;
    if (requestLog_) {
        std::fprintf(requestLog_, "%s\n", compactJsonText(entry).c_str());
        std::fflush(requestLog_);
    }
    // The whole line is filtered, since the method, path and detail can all carry text sent by the
    // client.
    config_.printLine(printable("#" + std::to_string(served_) + " " + request.method + " " +
                                request.path + " " + std::to_string(status) +
                                (detail.empty() ? "" : "  " + detail)));
}

}  // namespace devserver
