// The headless host (`wordsearch-headless`): runs the game off-screen and plays the
// commands of --script FILE, or of standard input line by line (--stdin, the default),
// answering each command on standard output. Diagnostics go to standard error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "HeadlessHost.h"
#include "HostOptions.h"
#include "app/NativeEntry.h"
#include "puzzle/GameConfigs.h"

int main(int argc, char** argv) {
    const hostcommon::OptionSet accepted{/*frames=*/false, /*script=*/true};
    hostcommon::HostOptions options;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!hostcommon::parseHostOptions(args, accepted, options, error)) {
        std::fprintf(stderr, "wordsearch-headless: %s\n%s", error.c_str(),
                     hostcommon::hostUsage("wordsearch-headless", accepted).c_str());
        return 2;
    }
    if (options.showHelp) {
        std::printf("%s", hostcommon::hostUsage("wordsearch-headless", accepted).c_str());
        return 0;
    }

    std::ifstream script;
    if (!options.scriptPath.empty()) {
        script.open(options.scriptPath);
        if (!script) {
            std::fprintf(stderr, "wordsearch-headless: cannot read %s\n",
                         options.scriptPath.c_str());
            return 2;
        }
    }

    headless::HeadlessHost host(
        {nativeInit, nativeOnPause, nativeOnResume, GameConfigs::kSubjectsFile});
    if (!host.start(options, error)) {
        std::fprintf(stderr, "wordsearch-headless: %s\n", error.c_str());
        return 1;
    }
    if (options.dataDir.empty()) {
        std::fprintf(stderr, "wordsearch-headless: temporary data directory %s (removed at exit)\n",
                     host.dataDir().c_str());
    }
    std::istream& in = options.scriptPath.empty() ? std::cin : static_cast<std::istream&>(script);
    const int status = host.run(in, std::cout);
    std::cout.flush();
    host.removeTemporaryDataDir();
    return status;
}
