// Where the hosts keep the game's writable files: the user's data directory for the
// desktop, a fresh temporary directory for headless runs, or what --data-dir names.
#pragma once

#include <string>

namespace hostcommon {

// $XDG_DATA_HOME/wordsearch, else $HOME/.local/share/wordsearch; empty when neither
// variable is set.
std::string defaultDesktopDataDir();

// Creates a new private directory under $TMPDIR (or /tmp); empty on failure.
std::string makeTemporaryDataDir();

// Creates the directory and its missing parents (mode 0700 for new ones); false with
// errno-based detail in `error` when it cannot be made or is not a directory.
bool ensureDirectory(const std::string& path, std::string& error);

// True when a file can be made in the directory; otherwise false with the reason (the
// system's words for why a probe file could not be created) in `error`.
bool isWritableDirectory(const std::string& path, std::string& error);

// Says on standard error, under the program's name, that the data directory cannot be
// written and so the records and settings will not be saved; nothing when it can be.
void warnIfNotWritable(const std::string& program, const std::string& dataDir);

// True for an existing directory.
bool isDirectory(const std::string& path);

// Deletes the directory and everything in it; false when something stayed.
bool removeDirectoryTree(const std::string& path);

// True when the assets folder holds the file the game cannot start without (relative to
// the folder); otherwise false with a message that names the folder and the file.
bool checkAssetsDir(const std::string& assetsDir, const std::string& requiredFile,
                    std::string& error);

// A relative path resolved against the working directory as it is now, so a folder
// named on the command line stays the same folder whatever the engine later does with
// its search paths; an absolute or empty path, or one when the working directory cannot
// be read, is returned as it is.
std::string absolutePath(const std::string& path);

// The path with exactly one trailing slash.
std::string withTrailingSlash(const std::string& path);

}  // namespace hostcommon
