// Static helpers every subsystem uses: directories, files, strings, device and host
// facts, simple time arithmetic and the decryption of scrambled data files; beside them
// the constant tables PROTOCOL_NAMES and UPDATE_DIR_ENTRIES and the server table.
//
// Server host names, the data-file key, the package name and the icon URL come from the
// deployment settings (DeploymentSettings); the scheme, ports and paths of the server
// table are fixed here, except that a host given with its own port keeps that port. File, string and time functions hold no shared state and may
// run on any thread; the lazily cached platform name and GL scale, and the engine
// queries, are main-thread only.
#pragma once

#include "runtime/TimeStamp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A remote resource directory that carries a version: files under dirName/ are served
// from "update_dir/<dirName>_<version>/".
struct UpdateDirEntry {
    std::string dirName;
    std::string version;
};

constexpr int kProtocolNameCount = 30;
// Name (socket-style messages) or PHP script path of each protocol type, by type number.
extern const char* const PROTOCOL_NAMES[kProtocolNameCount];

constexpr int kUpdateDirEntryCount = 4;
extern const UpdateDirEntry UPDATE_DIR_ENTRIES[kUpdateDirEntryCount];

class Utils {
public:
    // Directories.
    static std::string getCacheDiretory();     // the writable directory, trailing "/"
    static std::string getOldCacheDiretory();  // "/data/data/<package>/"
    static std::string getTempDirectory();     // writable directory + "tmp/"
    static std::string getResBundlePath();
    static std::string bundlePathForFileName(const std::string& name);

    // Files (plain file-system paths).
    static bool isFileExist(const std::string& path);
    static bool isDirExist(const std::string& path);
    // Creates every missing directory of `path` that ends before a "/": for a file path
    // the parents, for a directory path ending in "/" the directory itself.
    static bool mkdir(const std::string& path);
    // Removes a directory tree; symbolic links inside it are unlinked, never followed.
    static bool rmdir(const std::string& path);
    // Full paths of the regular files directly inside `dir` whose path contains `pattern`.
    static std::vector<std::string> getFilesOfDir(const std::string& dir,
                                                  const std::string& pattern);
    static bool copyFile(const std::string& src, const std::string& dst);
    // Writes `data` to `path`, creating parent directories. The file is replaced only
    // once every byte is on disk, so a failed write leaves the previous file intact.
    static bool writeToFile(const std::string& path, const std::string& data);
    // Reads a whole file: an absolute path from the file system, any other through the
    // engine's file search (writable directory, then packaged assets). `out` is left
    // unchanged on failure.
    static bool readFromFile(const std::string& path, std::string& out);
    static bool rmFile(const std::string& path);
    static void setSkipBackup(const std::string& path);
    // Whether `path` is a relative path that stays inside the directory it is joined to:
    // not empty, not absolute, no "." or ".." component, no empty component, no
    // backslash or NUL. Paths from servers or manifests must pass this before use.
    static bool isSafeRelativePath(const std::string& path);

    // Strings.
    static std::string& ltrim(std::string& s);
    static std::string& rtrim(std::string& s);
    static std::string& trim(std::string& s);
    static std::string replaceAll(const std::string& s, const std::string& from,
                                  const std::string& to);
    static std::vector<std::string> splitString(const std::string& s, const std::string& separator);
    static std::string ucharToHex(const unsigned char* bytes, size_t length);
    // An empty `s` sets target to null; otherwise target gets a new[] copy the caller
    // releases with delete[].
    static void setStringValue(char*& target, const std::string& s);
    static void setStringValue(const char*& target, const std::string& s);

    // Device and host.
    // The device id (the user id and the database key): the host's, or when the host
    // gives none, the id kept in the writable directory, as hosts without a VM use.
    static std::string getUDID();
    static std::string getDeviceId();
    // Ids the machine's kept unreadable id files may have held (see MachineHostFacts):
    // keys a database of an earlier id may still open under.
    static std::vector<std::string> getFormerUDIDs();
    static std::string getPlatform();  // "google", "amazon" or empty
    static int getDPI();
    static float getRealSizeInMM(float size);  // 0 when the DPI is unknown
    static float getAspectRatio();
    static bool isPad();
    static float getOpenGLScale();
    static uint64_t getDiskAvailSize();
    static int64_t getSysUpTime();
    // Asks the host to open a web page; any URL that is not http:// or https:// (a file,
    // a script, an intent, a custom scheme) is refused with a log line.
    static void openURL(const std::string& url);
    // Whether `url` is an http or https URL with something after "://".
    static bool isWebUrl(const std::string& url);
    static void openAppLink(const std::string& link);
    static std::string getAppHttplink();
    static std::string getAppDisplayName();
    static std::string getIconURL();
    static std::string getAppName() { return "reelfox"; }
    static unsigned int getClientVersion() { return 2305; }
    static int getMaxSubject() { return 19; }
    static int getUpdateDirArraySize() { return kUpdateDirEntryCount; }
    static bool isIPad() { return false; }
    static bool isIPod() { return false; }
    static bool isIphone5() { return false; }

    // Time.
    // Whether more than `limitMs` has passed since `stamp` (on the up-time when the
    // stamp has one and the device has not restarted, else on the wall clock). A wall
    // clock set back before the stamp counts as timed out.
    static bool isTimeout(uint64_t limitMs, const TimeStamp& stamp);
    // Unit boundaries in local time between the stamp and now (for one day: local
    // midnights passed). 0 for a unit of 0.
    static int timeInUnitInterval(uint64_t unitMs, const TimeStamp& stamp);
    static int getMaskBitCount(int32_t mask);

    // Data files.
    static std::string getOutKeyFile();  // the data-file key (the request key)
    // The decrypted contents of a scrambled data file, NUL-terminated, owned by the
    // caller (delete[]); an empty string when the file is missing.
    static char* readRC4LuaFile(const std::string& path);

    // Server table: base URLs built from the deployment's host names (empty when the
    // settings are missing).
    static const std::string& getResServer();
    static const std::string& getPhpServer();
    static const std::string& getSocialServer();
    static const std::string& getTournamentServer();
    static const std::string& getBlackjackHttpServer();
    static const std::string& getHoldemHttpServer();
    static const std::string& getBingoHttpServer();

    // The entry at `index`, or null outside 0 .. getUpdateDirArraySize() - 1.
    static const UpdateDirEntry* getUpdateDirEntry(int index);

private:
    static std::string s_platform;
    static std::string s_resBundlePath;
    static float s_openGLScale;
};
