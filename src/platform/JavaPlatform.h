// The engine's platform services on a phone, all reached through static methods of the
// host's Java classes (JniHelpers), so the library needs nothing of the platform but the
// VM:
//   packaged files   com.tarnwick.lib.AssetReader.read(String path) -> byte[], or null
//                    for a file the package lacks (an APK's assets, path inside them);
//                    the writable directory is still searched first.
//   directories      com.tarnwick.lib.PlatformPaths.writableDirectory() and
//                    fontsDirectory() -> String; null or "" keeps the default (the
//                    current writable directory; /system/fonts).
//   fonts            a FontFolderLookup over the fonts directory.
//   sound            a JniAudioBackend (com.tarnwick.lib.SoundBridge).
#pragma once

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"

// The application's packaged assets, read through AssetReader.read.
class JavaPackagedFiles : public engine::PackagedFiles {
public:
    static constexpr const char* kReaderClass = "com/tarnwick/lib/AssetReader";
    bool read(const std::string& path, std::vector<unsigned char>& bytes) override;
};

// Installs the services above. Called once, before the launch reads anything: on the
// thread that prepares the launch (nativePrepareLaunch), else on the GL thread.
void installJavaPlatform();
