// The development server's command line: the port to listen on, the resource tree and
// the folder of answers to serve, the deployment settings file whose keys scramble the
// traffic, and an optional file that receives one JSON line per request.
#pragma once

#include <string>
#include <vector>

namespace devserver {

struct DevServerOptions {
    int port = 8765;             // --port N; 0 takes a free port
    std::string resourcesDir;    // --resources DIR
    std::string answersDir;      // --answers DIR
    std::string settingsPath;    // --settings FILE
    std::string requestLogPath;  // --request-log FILE; empty: none
    bool showHelp = false;
};

// Parses argv[1..] over `defaults` (which carry the sample folders); false with a
// message naming the bad argument.
bool parseDevServerOptions(const std::vector<std::string>& args, const DevServerOptions& defaults,
                           DevServerOptions& out, std::string& error);

// The usage text, with the defaults in force.
std::string devServerUsage(const DevServerOptions& defaults);

}  // namespace devserver
