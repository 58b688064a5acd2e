// The deployment settings file: the input is parsed as its JSON text. Accepted
// settings must hold only values the rest of the game can use safely (bare host
// names with at most a port, printable keys, a package name that stays one path
// component per segment); refused ones must say why and leave the destination untouched.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "runtime/DeploymentSettings.h"

namespace {

bool isBareHost(const std::string& host) {
    return !host.empty() && host.find_first_of(":/?#@ ") == std::string::npos &&
           host.find("..") == std::string::npos;
}

// A bare host, or one followed by ":" and a port from 1 to 65535.
bool isHostWithOptionalPort(const std::string& value) {
    const size_t colon = value.find(':');
    if (colon == std::string::npos) return isBareHost(value);
    const std::string port = value.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long number = std::strtol(port.c_str(), nullptr, 10);
    return isBareHost(value.substr(0, colon)) && number >= 1 && number <= 65535;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DeploymentSettings settings;
    settings.packageName = "untouched";
    std::string error;
    if (DeploymentSettings::parse(text, settings, error)) {
        for (const std::string* host :
             {&settings.resourceHost, &settings.phpHost, &settings.socialHost,
              &settings.tournamentHost, &settings.blackjackHost, &settings.holdemHost,
              &settings.bingoHost}) {
            FUZZ_CHECK(isHostWithOptionalPort(*host));
        }
        FUZZ_CHECK(!settings.requestKey.empty() && !settings.responseKey.empty());
        FUZZ_CHECK(settings.packageName.find('/') == std::string::npos);
        FUZZ_CHECK(settings.packageName.find("..") == std::string::npos);
        FUZZ_CHECK(settings.iconUrl.rfind("http", 0) == 0);
    } else {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(settings.packageName == "untouched" && settings.resourceHost.empty());
    }
    return 0;
}
