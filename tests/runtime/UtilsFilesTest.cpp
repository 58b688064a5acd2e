// Utils file functions on real files in a temporary directory, and relative reads
// through the engine's file search.
#include "runtime/Utils.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Prepares files with the standard library alone, so that a test does not depend on the Utils
// function it checks. Parent directories are made first, because ofstream does not create them.
// The temporary stream closes at the end of its statement, so the data is readable when the
// function returns.
void writeRaw(const std::string& path, const std::string& data) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

// A file that cannot be opened also reads as an empty string, so an empty result alone does not
// prove that the file exists.
std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns 0 when stat() fails. Symbolic links are followed.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class UtilsFilesTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so every test starts with an empty directory
    // of its own.
    TempDir tmp;
};

TEST_F(UtilsFilesTest, MkdirCreatesOnlyComponentsThatEndBeforeASlash) {
    // What follows the last slash is taken for a file name: a and a/b are made, c.txt is not. With
    // the trailing slash of "d/e/" below, e is a directory too.
    EXPECT_TRUE(Utils::mkdir(tmp / "a/b/c.txt"));
    EXPECT_TRUE(Utils::isDirExist(tmp / "a"));
    EXPECT_TRUE(Utils::isDirExist(tmp / "a/b"));
    EXPECT_FALSE(fs::exists(tmp / "a/b/c.txt"));

    EXPECT_TRUE(Utils::mkdir(tmp / "d/e/"));
    EXPECT_TRUE(Utils::isDirExist(tmp / "d/e"));

    EXPECT_TRUE(Utils::mkdir(tmp / "d/e/"));  // already there
    EXPECT_TRUE(Utils::mkdir("/"));           // the leading slash is not a component
}

TEST_F(UtilsFilesTest, MkdirFailsWhenAComponentIsAFile) {
    writeRaw(tmp / "plain", "x");
    // A component that already exists is acceptable only as a directory. Here "plain" is a regular
    // file, so nothing can be made under it.
    EXPECT_FALSE(Utils::mkdir(tmp / "plain/sub/file.txt"));
}

TEST_F(UtilsFilesTest, WriteToFileCreatesParentsAndReplacesContents) {
    const std::string path = tmp / "x/y/data.bin";
    // The explicit length keeps the bytes after the NUL; built from the literal alone, the string
    // would end after "a".
    const std::string bytes("a\0b\xff", 4);
    EXPECT_TRUE(Utils::writeToFile(path, bytes));
    EXPECT_EQ(readRaw(path), bytes);
    EXPECT_TRUE(Utils::writeToFile(path, "shorter"));
    EXPECT_EQ(readRaw(path), "shorter");

    // Empty data is still a successful write and must leave a file of size 0.
    EXPECT_TRUE(Utils::writeToFile(tmp / "empty.txt", ""));
    EXPECT_TRUE(Utils::isFileExist(tmp / "empty.txt"));
    EXPECT_EQ(fs::file_size(tmp / "empty.txt"), 0u);
}

TEST_F(UtilsFilesTest, FailedWriteLeavesNoPartialFileBehind) {
    fs::create_directories(tmp / "target");  // a directory cannot be replaced by a file
    writeRaw(tmp / "target/keep.txt", "kept");
    EXPECT_FALSE(Utils::writeToFile(tmp / "target", "data"));
    EXPECT_EQ(readRaw(tmp / "target/keep.txt"), "kept");
    // Lists the directory that holds the target, where a temporary file written beside it would
    // show up.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"target"}));

    // Here the failure comes earlier: the parent directory cannot be created, because a file has
    // its name.
    writeRaw(tmp / "blocker", "file, not dir");
    EXPECT_FALSE(Utils::writeToFile(tmp / "blocker/inside.txt", "data"));
}

TEST_F(UtilsFilesTest, WriteOnAFullDiskKeepsTheOldFile) {
    const std::string path = tmp / "saved.txt";
    ASSERT_TRUE(Utils::writeToFile(path, "old"));
    {
        // The limit lasts only for this block, so the checks after it run without one. The 29
        // characters of new text do not fit into a limit of 8, while the old file was written
        // before it applied.
        FileSizeLimit full(8);
        EXPECT_FALSE(Utils::writeToFile(path, "new contents beyond the limit"));
    }
    // A write that truncated the target before filling it would have lost "old" by now.
    EXPECT_EQ(readRaw(path), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"saved.txt"})) << "no temporary file is left";
}

TEST_F(UtilsFilesTest, ReadFromFileReadsExactBytesAndLeavesOutputAloneOnFailure) {
    // 13 bytes with a NUL at the start and another in the middle, so any handling as a C string
    // would lose data.
    const std::string bytes("\0\x01zero\0inside", 13);
    writeRaw(tmp / "bytes.bin", bytes);
    writeRaw(tmp / "empty", "");

    std::string out;
    EXPECT_TRUE(Utils::readFromFile(tmp / "bytes.bin", out));
    EXPECT_EQ(out, bytes);
    // The output still holds the 13 bytes of the previous read; success on an empty file has to
    // clear it.
    EXPECT_TRUE(Utils::readFromFile(tmp / "empty", out));
    EXPECT_EQ(out, "");

    out = "unchanged";
    EXPECT_FALSE(Utils::readFromFile(tmp / "missing", out));
    // On POSIX systems a directory can be opened for reading and fails only when it is read, so a
    // successful open is not proof enough.
    EXPECT_FALSE(Utils::readFromFile(tmp.path(), out));  // a directory
    EXPECT_EQ(out, "unchanged");
}

TEST_F(UtilsFilesTest, RelativePathIsReadThroughTheEngineFileSearch) {
    // The file search is one shared instance, so its writable path is saved here and put back at
    // the end for the tests that follow.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    // The engine's writable path ends in a slash, which TempDir leaves off.
    files->setWritablePath(tmp.path() + "/");
    files->setAssetsRoot(WORDSEARCH_ASSETS_DIR);

    std::string out;
    // The writable directory has no such file yet, so the search goes on to the assets.
    EXPECT_TRUE(Utils::readFromFile("config/deployment.json", out));
    EXPECT_EQ(out, readRaw(std::string(WORDSEARCH_ASSETS_DIR) + "/config/deployment.json"));

    // The same relative name now exists in both places, and the writable directory wins over the
    // assets.
    writeRaw(tmp / "config/deployment.json", "from the writable directory");
    EXPECT_TRUE(Utils::readFromFile("config/deployment.json", out));
    EXPECT_EQ(out, "from the writable directory");

    out = "unchanged";
    EXPECT_FALSE(Utils::readFromFile("no/such/file.txt", out));
    EXPECT_EQ(out, "unchanged");
    files->setWritablePath(oldWritable);
}

TEST_F(UtilsFilesTest, CopyFileToItselfDoesNotRewriteIt) {
    const std::string path = tmp / "same.txt";
    writeRaw(path, "content");
    // Reading the contents could not reveal a rewrite, since the same bytes would be written back.
    const ino_t before = inodeOf(path);
    EXPECT_TRUE(Utils::copyFile(path, path));
    EXPECT_EQ(inodeOf(path), before);  // a rewrite would replace the file
    EXPECT_EQ(readRaw(path), "content");
}

TEST_F(UtilsFilesTest, CopyFileCopiesIntoNewDirectoriesAndFailsForMissingSource) {
    writeRaw(tmp / "src.txt", "payload");
    EXPECT_TRUE(Utils::copyFile(tmp / "src.txt", tmp / "deep/dir/dst.txt"));
    EXPECT_EQ(readRaw(tmp / "deep/dir/dst.txt"), "payload");
    EXPECT_FALSE(Utils::copyFile(tmp / "missing.txt", tmp / "dst2.txt"));
    // The missing source must be noticed before the target is created, or an empty file would
    // remain.
    EXPECT_FALSE(fs::exists(tmp / "dst2.txt"));
}

TEST_F(UtilsFilesTest, RmdirRemovesAWholeTreeButNotWhatLinksPointTo) {
    writeRaw(tmp / "outside/precious.txt", "keep me");
    writeRaw(tmp / "tree/a.txt", "a");
    writeRaw(tmp / "tree/sub/b.txt", "b");
    writeRaw(tmp / "tree/sub/deeper/c.txt", "c");
    fs::create_directories(tmp / "tree/emptydir");
    // The link has to be removed as a link. A removal that followed it would empty the outside
    // directory, which is what the precious file detects.
    fs::create_directory_symlink(tmp / "outside", tmp / "tree/link-to-outside");

    EXPECT_TRUE(Utils::rmdir(tmp / "tree"));
    EXPECT_FALSE(fs::exists(tmp / "tree"));
    EXPECT_EQ(readRaw(tmp / "outside/precious.txt"), "keep me");

    EXPECT_FALSE(Utils::rmdir(tmp / "tree"));  // gone already
}

TEST_F(UtilsFilesTest, RmFileReportsWhetherAFileWasRemoved) {
    writeRaw(tmp / "f.txt", "x");
    EXPECT_TRUE(Utils::rmFile(tmp / "f.txt"));
    EXPECT_FALSE(Utils::isFileExist(tmp / "f.txt"));
    EXPECT_FALSE(Utils::rmFile(tmp / "f.txt"));
}

TEST_F(UtilsFilesTest, GetFilesOfDirListsMatchingRegularFilesWithoutRecursing) {
    writeRaw(tmp / "dir/one.png", "1");
    writeRaw(tmp / "dir/two.png", "2");
    writeRaw(tmp / "dir/notes.txt", "3");
    writeRaw(tmp / "dir/sub/three.png", "4");
    // A directory whose name matches the filter, to show that entries are chosen by type as well
    // as by name.
    fs::create_directories(tmp / "dir/folder.png");

    std::vector<std::string> pngs = Utils::getFilesOfDir(tmp / "dir", ".png");
    // Directory order is unspecified, so the list is sorted before it is compared.
    std::sort(pngs.begin(), pngs.end());
    EXPECT_EQ(pngs, (std::vector<std::string>{tmp / "dir/one.png", tmp / "dir/two.png"}));

    // An empty filter matches every name: one.png, two.png and notes.txt make 3. The two
    // subdirectories and the file inside sub are not counted.
    EXPECT_EQ(Utils::getFilesOfDir(tmp / "dir", "").size(), 3u);
    EXPECT_EQ(Utils::getFilesOfDir(tmp / "dir", "dir/notes").size(),
              1u);  // matched on the full path
    // A directory that cannot be listed gives an empty list, so callers cannot tell it from an
    // empty one.
    EXPECT_TRUE(Utils::getFilesOfDir(tmp / "missing", "").empty());
}

TEST_F(UtilsFilesTest, ExistenceChecksDistinguishFilesFromDirectories) {
    writeRaw(tmp / "file", "x");
    // Each check is true only for its own kind of entry, so false can mean either a missing path
    // or one of the other kind.
    EXPECT_TRUE(Utils::isFileExist(tmp / "file"));
    EXPECT_FALSE(Utils::isDirExist(tmp / "file"));
    EXPECT_TRUE(Utils::isDirExist(tmp.path()));
    EXPECT_FALSE(Utils::isFileExist(tmp.path()));
    EXPECT_FALSE(Utils::isFileExist(tmp / "nothing"));
}

TEST_F(UtilsFilesTest, DirectoriesDeriveFromTheWritablePath) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    files->setWritablePath(tmp.path() + "/");
    // The cache directory is the writable path itself and the temporary one is a "tmp/" below it.
    // Both end in a slash, so a file name can be appended directly.
    EXPECT_EQ(Utils::getCacheDiretory(), tmp.path() + "/");
    EXPECT_EQ(Utils::getTempDirectory(), tmp.path() + "/tmp/");
    EXPECT_EQ(Utils::bundlePathForFileName("x.png"), "x.png");
    files->setWritablePath(oldWritable);
}

TEST(SafeRelativePathTest, AcceptsPlainRelativePathsOnly) {
    struct Case {
        const char* path;
        bool safe;
    };
    // A path passes when it splits at "/" into components that are neither empty nor "." nor "..",
    // and has no backslash. Dots inside a longer name are fine, as in "c..d". A leading, doubled
    // or trailing slash fails because it leaves an empty component.
    const Case cases[] = {
        {"audio_ogg/click.ogg", true},
        {"a", true},
        {"a.b/c..d", true},
        {"", false},
        {"/etc/passwd", false},
        {"../up", false},
        {"a/../../b", false},
        {"a/./b", false},
        {"a//b", false},
        {"a/", false},
        {"a\\b", false},
        {"..", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::isSafeRelativePath(c.path), c.safe) << c.path;
    }
    // Built with its length, because a plain C string would end at the NUL and be tested as "a",
    // which is accepted.
    EXPECT_FALSE(Utils::isSafeRelativePath(std::string("a\0b", 3)));
}

}  // namespace
