// Search order (writable directory before the packaged assets), whole-file reads, the
// writable directory's set-up, and packaged assets read from a package instead of a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/platform/FileUtils.h"

namespace enginetest {
namespace {

// The temporary stream closes at the end of the statement, so the content is on disk before the
// next read. Binary mode keeps line endings and zero bytes as given.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Points the shared file object at two fresh directories and puts the old paths back afterwards,
// so tests neither see real files nor affect each other.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldWritable = files->getWritablePath();
        oldAssets = files->getAssetsRoot();
        files->setWritablePath(writable.path());
        files->setAssetsRoot(assets.path());
    }
    void TearDown() override {
        // The paths go back before the temporary directories are removed, which happens when the
        // fixture's members are destroyed.
        files->setWritablePath(oldWritable);
        files->setAssetsRoot(oldAssets);
        files->setSearchPaths({});
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    TempDir writable, assets;
    std::string oldWritable, oldAssets;
};

TEST_F(FileUtilsTest, WritableCopyWinsOverThePackagedOne) {
    writeFile(assets / "table.json", "packaged");
    EXPECT_EQ(files->fullPathForFilename("table.json"), assets / "table.json");
    EXPECT_EQ(files->getStringFromFile("table.json"), "packaged");

    // The same name was looked up just before, so this also shows that an earlier answer does not
    // hide a file that turns up later in the writable directory.
    writeFile(writable / "table.json", "downloaded");
    EXPECT_EQ(files->fullPathForFilename("table.json"), writable / "table.json");
    EXPECT_EQ(files->getStringFromFile("table.json"), "downloaded");
}

TEST_F(FileUtilsTest, AddedSearchPathsComeBetweenWritableAndAssets) {
    // The relative path is added before its folder exists and is looked up under the assets root.
    // The root gets its own a.txt, so reading "extra" proves the order.
    files->addSearchPath("extra");
    ASSERT_TRUE(files->createDirectory(assets / "extra"));
    writeFile(assets / "a.txt", "root");
    writeFile(assets / "extra/a.txt", "extra");
    EXPECT_EQ(files->getStringFromFile("a.txt"), "extra");
    const auto paths = files->getSearchPaths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], writable.path() + "/");
    EXPECT_EQ(paths[2], assets.path() + "/");
}

TEST_F(FileUtilsTest, MissingFilesGiveNullDataAndEmptyPaths) {
    // Starts at a value no answer would give, to show that the size is set to 0 on failure as
    // well.
    ssize_t size = 99;
    EXPECT_EQ(files->getFileData("nothing.png", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(files->fullPathForFilename("nothing.png"), "");
    EXPECT_FALSE(files->isFileExist("nothing.png"));
    EXPECT_FALSE(files->isFileExist(""));
    // A directory is not a file.
    ASSERT_TRUE(files->createDirectory(assets / "dir"));
    EXPECT_EQ(files->getFileData("dir", "rb", &size), nullptr);
}

TEST_F(FileUtilsTest, FileDataIsTheWholeFileInAFreeableBuffer) {
    // The explicit length is needed: the bytes contain a zero, where a plain string literal would
    // end after four.
    const std::string bytes("\x89PNG\0\r\n", 7);
    writeFile(assets / "p.bin", bytes);
    size_t size = 0;
    // The caller owns the buffer and must give it back with std::free.
    unsigned char* data = files->getFileData("p.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    std::free(data);

    writeFile(assets / "empty", "");
    // An empty file gives a non-null buffer and size 0, which sets it apart from a missing file's
    // null. The buffer still has to be freed. The name is a full path here, which is accepted too.
    data = files->getFileData(assets / "empty", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    std::free(data);
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlashAndIsCreated) {
    // Neither "deep" nor "er" exists, so setting the path has to create both levels.
    const std::string nested = writable / "deep/er";
    EXPECT_TRUE(files->setWritablePath(nested));
    EXPECT_EQ(files->getWritablePath(), nested + "/");
    EXPECT_TRUE(files->isDirectoryExist(nested));
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// A package kept in memory that counts the reads asked of it.
class MemoryPackage : public engine::PackagedFiles {
public:
    // The counter belongs to the caller and must outlive the package, which writes to it on every
    // read.
    explicit MemoryPackage(std::map<std::string, std::string> files, int* reads)
        : files_(std::move(files)), reads_(reads) {}
    bool read(const std::string& path, std::vector<unsigned char>& bytes) override {
        // Counted before the lookup, so a request for an absent file is a trip as well.
        ++*reads_;
        auto found = files_.find(path);
        if (found == files_.end()) return false;
        // An empty file leaves no bytes but still returns true, so the result, not the size, tells
        // empty from absent.
        bytes.assign(found->second.begin(), found->second.end());
        return true;
    }

private:
    std::map<std::string, std::string> files_;
    int* reads_;
};

class PackagedFilesTest : public FileUtilsTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it saves the old paths and sets the temporary ones
        // that these tests build on.
        FileUtilsTest::SetUp();
        files->setPackagedFiles(std::make_unique<MemoryPackage>(
            std::map<std::string, std::string>{
                {"table.json", "packaged"}, {"extra/a.txt", "in extra"}, {"empty.txt", ""}},
            &reads));
    }
    void TearDown() override {
        // The shared file object would otherwise keep a package that points at this fixture's
        // reads counter after the fixture is gone.
        files->setPackagedFiles(nullptr);
        FileUtilsTest::TearDown();
    }
    int reads = 0;
};

TEST_F(PackagedFilesTest, APackagedFileIsFoundAndReadWithOneTripToThePackage) {
    // A decoy of the same name in the assets folder: with a package set, the folder must not be
    // consulted.
    writeFile(assets / "table.json", "the folder is not the package");
    // The "@assets/" prefix marks a path inside the package; it can be passed back to the read
    // calls, as done below.
    EXPECT_EQ(files->fullPathForFilename("table.json"), "@assets/table.json");
    EXPECT_EQ(files->getStringFromFile("table.json"), "packaged");
    EXPECT_EQ(reads, 1) << "the presence check's bytes serve the read after it";
    EXPECT_EQ(files->getStringFromFile("@assets/table.json"), "packaged");
    // The bytes kept from the presence check serve one read only, so this second read goes to the
    // package again.
    EXPECT_EQ(reads, 2);
    size_t size = 7;
    unsigned char* empty = files->getFileData("empty.txt", "rb", &size);
    ASSERT_NE(empty, nullptr) << "an empty packaged file is still a file";
    EXPECT_EQ(size, 0u);
    std::free(empty);
}

TEST_F(PackagedFilesTest, TheWritableDirectoryIsSearchedFirst) {
    writeFile(writable / "table.json", "downloaded");
    EXPECT_EQ(files->getStringFromFile("table.json"), "downloaded");
    // A hit in the writable directory ends the search before the package is asked.
    EXPECT_EQ(reads, 0);
}

TEST_F(PackagedFilesTest, RelativeSearchPathsAreLookedUpInThePackage) {
    files->addSearchPath("extra");
    // The search path and the name join to "extra/a.txt", which is the key the package stores.
    EXPECT_EQ(files->fullPathForFilename("a.txt"), "@assets/extra/a.txt");
    EXPECT_EQ(files->getStringFromFile("a.txt"), "in extra");
}

TEST_F(PackagedFilesTest, AMissingFileIsAskedForOnce) {
    EXPECT_EQ(files->fullPathForFilename("absent.png"), "");
    EXPECT_FALSE(files->isFileExist("absent.png"));
    size_t size = 7;
    EXPECT_EQ(files->getFileData("absent.png", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // Three questions cost one read, so the first miss is remembered for the later calls.
    EXPECT_EQ(reads, 1);
}

TEST_F(PackagedFilesTest, WithoutThePackageTheAssetsFolderServesAgain) {
    writeFile(assets / "table.json", "from the folder");
    // Null removes the package, and the same lookup falls back to the folder on disk.
    files->setPackagedFiles(nullptr);
    EXPECT_EQ(files->getStringFromFile("table.json"), "from the folder");
}

}  // namespace
}  // namespace enginetest
