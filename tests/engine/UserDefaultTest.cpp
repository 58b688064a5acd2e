// Persistent settings: values survive a restart, the file is replaced atomically, and the
// store follows the writable directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/FileSizeLimit.h"

namespace enginetest {
namespace {

using engine::UserDefault;

// These tests write settings through one UserDefault and read them through another opened on the
// same path, which stands for a restart: what the second one knows can only come from the file.
// Other checks look at the file's raw bytes and at the names in its directory, to see what a write
// leaves behind. Most tests use a store and temporary directory of their own; the last one works
// on the process-wide store and must put the writable path back.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class UserDefaultTest : public ::testing::Test {
protected:
    std::string file() const { return dir / "settings.txt"; }
    TempDir dir;
};

TEST_F(UserDefaultTest, ValuesSurviveARestart) {
    {
        UserDefault store(file());
        EXPECT_TRUE(store.getBoolForKey("effect_on", true));  // first run: the default
        store.setBoolForKey("effect_on", false);
        store.setBoolForKey("music_on", true);
        store.setIntegerForKey("launches", -42);
        store.setFloatForKey("volume", 0.1f);
        // The checks below compare exactly, so the file must keep full precision. In decimal text,
        // 1/3 takes 17 significant digits to come back as the same double.
        store.setDoubleForKey("ratio", 1.0 / 3.0);
        // Tab, newline, backslash and equals sign are likely separators or escapes in a text file,
        // so they must come back unchanged. The next call asks the same of a key.
        store.setStringForKey("name", "tab\there\nnew line \\ and = sign");
        store.setStringForKey("key with\ttab", "x");
    }
    UserDefault restarted(file());
    EXPECT_FALSE(restarted.getBoolForKey("effect_on", true));
    EXPECT_TRUE(restarted.getBoolForKey("music_on", false));
    EXPECT_EQ(restarted.getIntegerForKey("launches"), -42);
    EXPECT_EQ(restarted.getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(restarted.getDoubleForKey("ratio"), 1.0 / 3.0);
    EXPECT_EQ(restarted.getStringForKey("name"), "tab\there\nnew line \\ and = sign");
    EXPECT_EQ(restarted.getStringForKey("key with\ttab"), "x");
    EXPECT_EQ(restarted.getStringForKey("missing", "fallback"), "fallback");
}

TEST_F(UserDefaultTest, DeletedKeyFallsBackToTheDefaultAfterRestart) {
    {
        UserDefault store(file());
        store.setIntegerForKey("a", 1);
        store.setIntegerForKey("b", 2);
        store.deleteValueForKey("a");
    }
    UserDefault restarted(file());
    EXPECT_FALSE(restarted.hasKey("a"));
    // Deleting one key must leave its neighbour in the file.
    EXPECT_EQ(restarted.getIntegerForKey("b"), 2);
}

// The iteration order is unspecified; callers expect a single name, so nothing is sorted.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST_F(UserDefaultTest, WriteLeavesNoTemporaryFile) {
    UserDefault store(file());
    ASSERT_TRUE(store.setBoolForKey("effect_on", true));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"settings.txt"});
}

TEST_F(UserDefaultTest, FailedWriteKeepsTheOldFileIntact) {
    UserDefault store(file());
    ASSERT_TRUE(store.setIntegerForKey("level", 1));
    const std::string before = readFile(file());

    {
        // A full disk: the new file cannot be written, so the old one stays.
        FileSizeLimit full(4);
        // The setter reports the failed write. The limit ends with this block, so later writes can
        // succeed.
        EXPECT_FALSE(store.setIntegerForKey("level", 2));
    }
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"settings.txt"});
    EXPECT_EQ(store.getIntegerForKey("level"), 2);  // kept in memory for a later flush
    // A fresh store sees only the file, which still holds 1, while the first store already answers
    // 2 from memory.
    EXPECT_EQ(UserDefault(file()).getIntegerForKey("level"), 1);

    // Setting the same value again still writes it: it never reached the disk.
    EXPECT_TRUE(store.setIntegerForKey("level", 2));
    // A shortcut that skips unchanged values must also check that the value was saved, or 2 would
    // never get here.
    EXPECT_EQ(UserDefault(file()).getIntegerForKey("level"), 2);
}

TEST_F(UserDefaultTest, ForeignFileIsNotTakenForSettings) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(file()) << "<xml>not ours</xml>\n";
    UserDefault store(file());
    // Asks for the line itself as a key, to show that it was not taken for an entry.
    EXPECT_EQ(store.getStringForKey("<xml>not ours</xml>", "none"), "none");
}

TEST_F(UserDefaultTest, SharedStoreFollowsTheWritableDirectory) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Both the path and the shared store belong to the whole process, so the last line restores
    // this value for other tests.
    const std::string oldWritable = files->getWritablePath();
    TempDir first, second;
    UserDefault* shared = UserDefault::getInstance();

    files->setWritablePath(first.path());
    shared->setBoolForKey("effect_on", false);
    EXPECT_EQ(shared->getFilePath(), first / UserDefault::kFileName);

    files->setWritablePath(second.path());
    // The first directory holds false for this key, so getting the default back proves that its
    // values were dropped, not carried over.
    EXPECT_TRUE(shared->getBoolForKey("effect_on", true));  // nothing stored here yet

    files->setWritablePath(first.path());
    // False can only come from the first directory's file, since the default asked for is true.
    EXPECT_FALSE(shared->getBoolForKey("effect_on", true));
    files->setWritablePath(oldWritable);
}

}  // namespace
}  // namespace enginetest
