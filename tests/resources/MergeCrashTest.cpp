// The merge into the cache survives a crash at any point: a child process runs the merge
// and kills itself with SIGKILL before its k-th file operation, for every k, and each time
// the cache left behind must hold every file either old or new (a file the new version
// drops either still cached or gone), with manifests that tell the truth about the files
// the engine finds and a version recorded only when all its files are there. A downloaded
// file that changed in the temporary folder before the merge is not merged.
#include "resources/FilesMD5.h"
#include "resources/ResDirMan.h"
#include "runtime/Utils.h"
#include "support/TempDir.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

namespace {

const std::map<std::string, std::string> kOld = {
    {"audio_ogg/a.ogg", "a, cached earlier"},
    {"audio_ogg/b.ogg", "b, as packaged"},
    {"audio_ogg/c.ogg", "c, as packaged"},
    {"audio_ogg/e.ogg", "e, cached earlier"},
};
// Cached earlier, no longer listed: once the cache copy is gone the packaged one shows.
const std::string kStale = "audio_ogg/e.ogg";
const std::string kStalePackaged = "e, as packaged";
const std::map<std::string, std::string> kNew = {
    {"audio_ogg/a.ogg", "a, version two"},
    {"audio_ogg/b.ogg", "b, as packaged"},
    {"audio_ogg/c.ogg", "c, version two"},
    {"audio_ogg/d.ogg", "d, new in version two"},
};

std::string lineOf(const std::string& path, const std::string& data) {
    return path + "\t" + md5Hex(data) + "\t" + std::to_string(data.size()) + "\n";
}

class MergeCrashTest : public ::testing::Test {
protected:
    engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    // A package of version 1, a cache holding an earlier update of a.ogg, and the
    // downloads of version 2 waiting in tmp/.
    void arrange(const TempDir& temp) {
        files()->setWritablePath(temp / "writable");
        files()->setAssetsRoot(temp / "package");
        files()->setSearchPaths({});
        temp.write("package/audio_ogg/b.ogg", kOld.at("audio_ogg/b.ogg"));
        temp.write("package/audio_ogg/c.ogg", kOld.at("audio_ogg/c.ogg"));
        temp.write("package/audio_ogg/a.ogg", "a, as packaged");
        temp.write("package/" + kStale, kStalePackaged);
        temp.write("package/audio_ogg/all.md5", "v1");
        temp.write("package/audio_ogg/files.md5",
                   lineOf("audio_ogg/a.ogg", "a, as packaged") +
                       lineOf("audio_ogg/b.ogg", kOld.at("audio_ogg/b.ogg")) +
                       lineOf("audio_ogg/c.ogg", kOld.at("audio_ogg/c.ogg")));
        temp.write("writable/audio_ogg/a.ogg", kOld.at("audio_ogg/a.ogg"));
        temp.write("writable/" + kStale, kOld.at(kStale));
        temp.write("writable/audio_ogg/all.md5", "v1.5");
        std::string cachedList;
        for (const auto& [path, data] : kOld) cachedList += lineOf(path, data);
        temp.write("writable/audio_ogg/files.md5", cachedList);
        for (const char* changed : {"audio_ogg/a.ogg", "audio_ogg/c.ogg", "audio_ogg/d.ogg"}) {
            temp.write("writable/tmp/" + std::string(changed), kNew.at(changed));
        }
    }

    ResDirMan::Entry entryForVersion2() {
        ResDirMan::Entry entry;
        entry.dir = "audio_ogg";
        entry.dirPath = "audio_ogg/";
        entry.tempDir = Utils::getTempDirectory();
        entry.allMD5 = "v2";
        parseFilesMD5(files()->getStringFromFile("audio_ogg/files.md5"), entry.localFiles);
        for (const char* changed : {"audio_ogg/a.ogg", "audio_ogg/c.ogg", "audio_ogg/d.ogg"}) {
            const std::string& data = kNew.at(changed);
            entry.loadedFiles[changed] = {md5Hex(data), static_cast<int64_t>(data.size())};
        }
        entry.staleFiles.insert(kStale);
        return entry;
    }

    // Runs the merge in a child that kills itself before operation `killAt` (0: never).
    // True when the child was killed, false when it finished the merge.
    bool mergeInChild(int killAt) {
        const pid_t child = fork();
        if (child == 0) {
            int steps = 0;
            ResDirMan::Entry entry = entryForVersion2();
            ResDirMan::getInstance()->setMergeStepHook([&] {
                if (++steps == killAt) raise(SIGKILL);
            });
            _exit(ResDirMan::getInstance()->mergeSaveToCache(entry) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            return true;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return false;
    }

    // What the engine finds now agrees with the manifests it finds.
    void expectConsistent(int killAt) {
        bool allNew = true, allOld = true;
        for (const auto& [path, data] : kNew) {
            const std::string found = files()->getStringFromFile(path);
            const auto old = kOld.find(path);
            const bool isOld = old == kOld.end() ? found.empty() : found == old->second;
            EXPECT_TRUE(isOld || found == data) << path << " after kill " << killAt;
            allNew = allNew && found == data;
            allOld = allOld && isOld;
        }
        const std::string stale = files()->getStringFromFile(kStale);
        EXPECT_TRUE(stale == kOld.at(kStale) || stale == kStalePackaged) << "after kill " << killAt;
        allNew = allNew && stale == kStalePackaged;
        allOld = allOld && stale == kOld.at(kStale);
        FileAttrMap listed;
        ASSERT_TRUE(parseFilesMD5(files()->getStringFromFile("audio_ogg/files.md5"), listed));
        for (const auto& [path, attr] : listed) {
            EXPECT_EQ(md5Hex(files()->getStringFromFile(path)), attr.md5)
                << path << " after kill " << killAt;
        }
        const std::string version = files()->getStringFromFile("audio_ogg/all.md5");
        if (version == "v1.5") {
            EXPECT_TRUE(allOld) << "version 1.5 recorded with new files after kill " << killAt;
        }
        if (version == "v2") {
            EXPECT_TRUE(allNew) << "version 2 recorded with old files after kill " << killAt;
            EXPECT_EQ(listed.size(), kNew.size()) << "after kill " << killAt;
        }
    }
};

TEST_F(MergeCrashTest, FileChangedInTheTemporaryFolderIsNotMerged) {
    TempDir temp;
    arrange(temp);
    ResDirMan::Entry entry = entryForVersion2();
    // Saved over after its check, say by a late download of an update that failed.
    temp.write("writable/tmp/audio_ogg/c.ogg", "c, something else");
    EXPECT_FALSE(ResDirMan::getInstance()->mergeSaveToCache(entry));
    EXPECT_EQ(files()->getStringFromFile("audio_ogg/c.ogg"), kOld.at("audio_ogg/c.ogg"));
    EXPECT_EQ(files()->getStringFromFile("audio_ogg/a.ogg"), kNew.at("audio_ogg/a.ogg"));
    EXPECT_FALSE(Utils::isFileExist(temp / "writable/audio_ogg/all.md5"));
    expectConsistent(0);
}

TEST_F(MergeCrashTest, KilledAtEveryStepLeavesOldOrNewFilesAndTrueManifests) {
    int killAt = 1;
    for (; killAt < 50; ++killAt) {
        TempDir temp;
        arrange(temp);
        const bool killed = mergeInChild(killAt);
        expectConsistent(killAt);
        if (!killed) {
            EXPECT_EQ(files()->getStringFromFile("audio_ogg/all.md5"), "v2");
            EXPECT_EQ(files()->fullPathForFilename("audio_ogg/d.ogg"),
                      temp / "writable/audio_ogg/d.ogg");
            break;
        }
    }
    EXPECT_GT(killAt, 5) << "the merge has several steps to be killed at";
    EXPECT_LT(killAt, 50) << "the merge never finished";
}

}  // namespace
