// wordsearch-devserver: a development server on 127.0.0.1 that serves a resource tree
// with its manifests and answers the request API's activity scripts from a folder of
// JSON files, scrambled with the keys of a deployment settings file, so the framework
// can be watched running against a server on this machine. It prints the address it
// listens on, then one line per request, and runs until SIGINT or SIGTERM.
#include "DevServer.h"
#include "DevServerOptions.h"
#include "runtime/DeploymentSettings.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

devserver::DevServerOptions defaultOptions() {
    devserver::DevServerOptions defaults;
    defaults.resourcesDir = WORDSEARCH_DEVSERVER_SAMPLE_DIR "/resources";
    defaults.answersDir = WORDSEARCH_DEVSERVER_SAMPLE_DIR "/answers";
    // The file the client reads when it is pointed at one, else the sample's.
    const char* fromEnvironment = std::getenv(DeploymentSettings::kEnvironmentVariable);
    defaults.settingsPath = fromEnvironment && *fromEnvironment ? fromEnvironment
                                                                : WORDSEARCH_DEVSERVER_SAMPLE_DIR
                                "/deployment.json";
    return defaults;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "wordsearch-devserver: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const devserver::DevServerOptions defaults = defaultOptions();
    devserver::DevServerOptions options;
    std::string error;
    if (!devserver::parseDevServerOptions(std::vector<std::string>(argv + 1, argv + argc), defaults,
                                          options, error)) {
        std::fprintf(stderr, "wordsearch-devserver: %s\n%s", error.c_str(),
                     devserver::devServerUsage(defaults).c_str());
        return 2;
    }
    if (options.showHelp) {
        std::printf("%s", devserver::devServerUsage(defaults).c_str());
        return 0;
    }

    DeploymentSettings settings;
    if (!DeploymentSettings::loadFile(options.settingsPath, settings, error)) {
        return fail("settings " + options.settingsPath + ": " + error);
    }
    DeploymentSettings::install(settings);

    // Signals are taken by sigwait below, so every thread started from here blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::DevServerConfig config;
    config.port = options.port;
    config.resourcesDir = options.resourcesDir;
    config.answersDir = options.answersDir;
    config.requestLogPath = options.requestLogPath;
    devserver::DevServer server(config);
    if (!server.start(error)) return fail(error);

    std::printf("listening on %s\n", server.baseUrl().c_str());
    std::printf("settings: %s\n", options.settingsPath.c_str());
    for (const std::string& line : server.describe()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    std::printf("stopped by signal %d\n", received);
    return 0;
}
