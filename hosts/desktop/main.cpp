// The desktop host (`wordsearch`): the game in an SDL2 window as a player uses it here.
// It sets up the writable and asset directories, opens the window, starts the game
// through the native initialisation entry and drives the engine's main loop once per
// displayed frame.
#include <cstdio>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "HostOptions.h"
#include "app/NativeEntry.h"
#include "platform/HostBridge.h"

int main(int argc, char** argv) {
    hostcommon::OptionSet accepted;
    accepted.frames = true;
    accepted.ads = true;
    hostcommon::HostOptions options;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!hostcommon::parseHostOptions(args, accepted, options, error)) {
        std::fprintf(stderr, "wordsearch: %s\n%s", error.c_str(),
                     hostcommon::hostUsage("wordsearch", accepted).c_str());
        return 2;
    }
    if (options.showHelp) {
        std::printf("%s", hostcommon::hostUsage("wordsearch", accepted).c_str());
        return 0;
    }
    // The density the world's size follows, as a phone's host reports its own.
    if (options.dotsPerInch > 0) HostBridge::setMachineDPI(options.dotsPerInch);
    if (options.framework) useFrameworkStartUp();
    return desktop::runDesktopHost(options);
}
