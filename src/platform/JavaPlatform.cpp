// The phone's platform services of JavaPlatform.h: the directories asked of the host, the
// packaged files read through it, the font folder lookup and the sound bridge.
#include "platform/JavaPlatform.h"

#include <memory>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FontFolderLookup.h"
#include "engine/platform/Log.h"
#include "engine/render/FontLookup.h"
#include "platform/JniAudioBackend.h"
#include "platform/JniHelpers.h"

namespace {
// Installation runs from directories to files, fonts and sound, and each service object is handed
// over to the engine, which owns it from then on. The host's answers are optional: an empty
// directory falls back to a default instead of stopping the installation.
constexpr const char* kTag = "JavaPlatform";
// JNI names classes with slashes where Java source has dots.
constexpr const char* kPathsClass = "com/tarnwick/lib/PlatformPaths";
}  // namespace

bool JavaPackagedFiles::read(const std::string& path, std::vector<unsigned char>& bytes) {
    return JniHelpers::callStaticBytesMethod(kReaderClass, "read", path, bytes);
}

void installJavaPlatform() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string writable =
        JniHelpers::callStaticStringMethod(kPathsClass, "writableDirectory");
    // An empty path must not be set, or it would replace the usable directory already in place.
    if (!writable.empty()) files->setWritablePath(writable);
    files->setPackagedFiles(std::make_unique<JavaPackagedFiles>());

    std::string fonts = JniHelpers::callStaticStringMethod(kPathsClass, "fontsDirectory");
    if (fonts.empty()) fonts = engine::FontFolderLookup::kSystemFontsFolder;
    // Reads the directory back from the file utilities, so the log shows the one in force even
    // when the host named none.
    ENGINE_LOGI(kTag, "writable directory %s, fonts from %s", files->getWritablePath().c_str(),
                fonts.c_str());
    engine::setFontLookup(std::make_unique<engine::FontFolderLookup>(fonts));

    engine::AudioEngine::getInstance()->setBackend(std::make_unique<JniAudioBackend>());
}
