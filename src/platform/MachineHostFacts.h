// Device facts taken from the machine itself, for hosts that run without a Java VM
// (desktop, headless): a device id made once and kept in a directory, the monotonic
// up-time, free space and a display density.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MachineHostFacts {
public:
    // The name of the file in the writable directory that keeps the device id.
    static constexpr const char* kDeviceIdFile = "device-id";

    // Where an id file whose id cannot be read out of it is kept: dir/<prefix><UTC time>.
    static constexpr const char* kUnreadableIdPrefix = "device-id.unreadable-";

    // The id kept in dir/device-id: 32 lower-case hex digits made from random bytes the
    // first time (when there is no file, or an empty one) and read back later. When two
    // processes race, the file written first wins and both answer its id. A file that
    // holds bytes but no id that can be read out of them is never overwritten: it is
    // moved to kUnreadableIdPrefix<UTC time> first. "" when dir cannot be written, and
    // when the file is there but cannot be read now (a read error, no permission, no file
    // descriptor left): the file is then left as it is, and the caller asks again later.
    static std::string deviceId(const std::string& dir);
    // Every id the kept unreadable id files of dir may have held (each 32 hex digits in a
    // row in them), so a database enciphered under one can still be opened.
    static std::vector<std::string> formerIds(const std::string& dir);

    // Milliseconds since an arbitrary start, never going back (CLOCK_MONOTONIC).
    static int64_t upTimeMillis();

    // The language the machine's locale names (LC_ALL, else LC_MESSAGES, else LANG, the
    // first that is set and not empty), as it is written there ("de_DE.UTF-8"); "" for
    // none and for the C and POSIX locales, which name no language.
    static std::string language();

    // Bytes an unprivileged process may still write on the file system holding dir;
    // 0 when dir cannot be inspected.
    static int64_t freeBytes(const std::string& dir);
};
