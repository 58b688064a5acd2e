// Command-line options shared by the desktop and headless hosts: window size and density, the
// writable data directory, the packaged assets directory, a frame limit and the choice of
// the framework's start-up over the game's; the headless host's script input and its
// widget demonstration; and the reading of "--name value" and "--name=value" that the
// development server's command line uses too.
#pragma once

#include <string>
#include <vector>

namespace hostcommon {

struct HostOptions {
    int width = 0;  // 0: the host's default
    int height = 0;
    // --density DPI: the screen's dots per inch as a device reports them (320 for a
    // phone of 2 pixels a dp); 0: unknown. The world's size follows it (DesignSize.h).
    int dotsPerInch = 0;
    std::string dataDir;     // empty: the host's default
    std::string assetsDir;   // empty: the compiled-in assets directory
    long frameLimit = -1;    // --frames N; -1 runs until quit
    std::string scriptPath;  // headless: --script FILE
    bool readStdin = false;  // headless: --stdin
    bool demo = false;       // headless: --demo
    // --framework: start through the framework's start-up (network, activities, resource
    // updates behind a loading screen) instead of the game's lobby.
    bool framework = false;
    // desktop: --ads, the stand-in ad network's placeholder cards at the ad places.
    bool showAds = false;
    bool showHelp = false;
};

// Which options a host accepts besides the shared ones.
struct OptionSet {
    bool frames = false;  // --frames N
    bool script = false;  // --script FILE and --stdin
    bool demo = false;    // --demo
    bool ads = false;     // --ads
};

// Parses argv[1..]; false with a message naming the bad argument.
bool parseHostOptions(const std::vector<std::string>& args, const OptionSet& accepted,
                      HostOptions& out, std::string& error);

// Whether `arg` is the option `name`, as "--name" or "--name=value".
bool isOption(const std::string& arg, const std::string& name);

// The value of the option `name` at args[index]: the part after "=", or else the next
// argument (index moves past it). False with a message when the value is missing or empty.
bool takeValue(const std::vector<std::string>& args, size_t& index, const std::string& name,
               std::string& value, std::string& error);

// Parses "WxH" with both sides whole numbers from 16 to 16384.
bool parseSize(const std::string& text, int& width, int& height);

// Scales (width, height) down, keeping the aspect, so it fits in (maxWidth, maxHeight);
// sizes that already fit, or limits that are not positive, leave it unchanged.
void fitSize(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight);

// The usage text for a host program.
std::string hostUsage(const std::string& program, const OptionSet& accepted);

}  // namespace hostcommon
