// Parses the hosts' command lines. Every option taking a value accepts both
// "--name value" and "--name=value".
#include "HostOptions.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace hostcommon {
namespace {

// Both limits are inclusive and apply to each side separately. The --size error text spells out
// the same two numbers, so change them together.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 16384;

// strtol would skip a leading space and accept a sign, so those are turned away before it runs.
// `value` is written even when the range check then fails, so it counts only after a true return.
bool parseWhole(const std::string& text, long minimum, long maximum, long& value) {
    if (text.empty() || text[0] == '+' || text[0] == '-' || text[0] == ' ') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    // errno catches numbers too big for a long, which strtol clamps instead of rejecting. The end
    // check refuses trailing text such as "12x" and text with no digits at all.
    return errno == 0 && *end == '\0' && value >= minimum && value <= maximum;
}

}  // namespace

// The character after the name must be '=', so "--sizes" is not taken for "--size".
bool isOption(const std::string& arg, const std::string& name) {
    return arg == name || (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
                           arg[name.size()] == '=');
}

// Expects args[index] to have matched `name` through isOption already, since only the length and
// the '=' are looked at here.
bool takeValue(const std::vector<std::string>& args, size_t& index, const std::string& name,
               std::string& value, std::string& error) {
    const std::string& arg = args[index];
    if (arg.size() > name.size() && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
    } else if (index + 1 < args.size()) {
        // Leaves index on the value itself, and the caller's own loop increment then steps past
        // it.
        value = args[++index];
    } else {
        error = name + " needs a value";
        return false;
    }
    // Covers both "--name=" and an empty next argument.
    if (value.empty()) {
        error = name + " needs a non-empty value";
        return false;
    }
    return true;
}

// Splits at the first x, so "800x600" gives "800" and "600", while a second x stays in the height
// text and fails there. The outputs are written only once both sides pass.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto cross = text.find_first_of("xX");
    if (cross == std::string::npos) return false;
    long w = 0, h = 0;
    if (!parseWhole(text.substr(0, cross), kMinSide, kMaxSide, w) ||
        !parseWhole(text.substr(cross + 1), kMinSide, kMaxSide, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// `path` from the current directory when it is relative.
static std::string absoluteFromHere(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    // With a null buffer getcwd allocates the result with malloc, hence the free below.
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) return path;
    const std::string here = cwd;
    std::free(cwd);
    // At the root the directory already ends in a slash, so "data" becomes "/data" and not
    // "//data".
    return here + (here.back() == '/' ? "" : "/") + path;
}

// Fills `out` while it reads, so after a false return some fields may already be changed. A
// repeated option overwrites the earlier value, and one the host does not accept falls through to
// the unknown-argument error.
bool parseHostOptions(const std::vector<std::string>& args, const OptionSet& accepted,
                      HostOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            out.showHelp = true;
        } else if (isOption(arg, "--size")) {
            if (!takeValue(args, i, "--size", value, error)) return false;
            if (!parseSize(value, out.width, out.height)) {
                error = "--size wants WxH with sides from 16 to 16384, got '" + value + "'";
                return false;
            }
        } else if (isOption(arg, "--density")) {
            if (!takeValue(args, i, "--density", value, error)) return false;
            long dpi = 0;
            if (!parseWhole(value, 40, 2000, dpi)) {
                error =
                    "--density wants dots per inch from 40 to 2000 (160 is one pixel a dp), got '" +
                    value + "'";
                return false;
            }
            out.dotsPerInch = static_cast<int>(dpi);
        } else if (isOption(arg, "--data-dir")) {
            if (!takeValue(args, i, "--data-dir", out.dataDir, error)) return false;
            // Absolute at once, so every path made from it names the same folder.
            out.dataDir = absoluteFromHere(out.dataDir);
        } else if (isOption(arg, "--assets")) {
            if (!takeValue(args, i, "--assets", out.assetsDir, error)) return false;
        } else if (accepted.frames && isOption(arg, "--frames")) {
            if (!takeValue(args, i, "--frames", value, error)) return false;
            // Zero is allowed, but -1 cannot be typed because parseWhole refuses signs; running
            // without a limit means leaving the option out.
            if (!parseWhole(value, 0, 100000000L, out.frameLimit)) {
                error = "--frames wants a whole number, got '" + value + "'";
                return false;
            }
        } else if (accepted.script && isOption(arg, "--script")) {
            if (!takeValue(args, i, "--script", out.scriptPath, error)) return false;
        } else if (accepted.script && arg == "--stdin") {
            out.readStdin = true;
        } else if (arg == "--framework") {
            out.framework = true;
        } else if (accepted.demo && arg == "--demo") {
            out.demo = true;
        } else if (accepted.ads && arg == "--ads") {
            out.showAds = true;
        } else {
            error = "unknown argument '" + arg + "'";
            return false;
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (!out.scriptPath.empty() && out.readStdin) {
        error = "--script and --stdin exclude each other";
        return false;
    }
    // Help is exempt, so "--help" alone succeeds without a command source.
    if (accepted.script && !out.showHelp && out.scriptPath.empty() && !out.readStdin) {
        error = "give the commands with --script FILE or --stdin";
        return false;
    }
    return true;
}

void fitSize(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight) {
    outWidth = width;
    outHeight = height;
    if (maxWidth <= 0 || maxHeight <= 0 || (width <= maxWidth && height <= maxHeight)) return;
    // The smaller ratio wins so both sides fit: 1600x1200 into 800x900 gives 0.5 and 0.75, hence
    // 800x600.
    const double scale =
        std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
    outWidth = std::max(1, static_cast<int>(std::floor(width * scale)));
    // Rounding down keeps within the limit, and the floor of 1 saves thin shapes: 16384x16 into
    // 800x600 would otherwise get height 0.
    outHeight = std::max(1, static_cast<int>(std::floor(height * scale)));
}

// Tests the same OptionSet flags as parseHostOptions, so a new option has to be added in both
// places.
std::string hostUsage(const std::string& program, const OptionSet& accepted) {
    std::string text =
        "usage: " + program +
        " [--size WxH] [--density DPI] [--data-dir DIR] [--assets DIR] [--framework]";
    if (accepted.frames) text += " [--frames N]";
    if (accepted.script) text += " [--script FILE | --stdin]";
    if (accepted.demo) text += " [--demo]";
    if (accepted.ads) text += " [--ads]";
    return text + "\n";
}

}  // namespace hostcommon
