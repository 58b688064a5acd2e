// Search order (writable directory before the packaged assets), whole-file reads and
// the writable directory's set-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "engine/platform/FileUtils.h"

namespace enginetest {
namespace {

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldWritable = files->getWritablePath();
        oldAssets = files->getAssetsRoot();
        files->setWritablePath(writable.path());
        files->setAssetsRoot(assets.path());
    }
    void TearDown() override {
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

    writeFile(writable / "table.json", "downloaded");
    EXPECT_EQ(files->fullPathForFilename("table.json"), writable / "table.json");
    EXPECT_EQ(files->getStringFromFile("table.json"), "downloaded");
}

TEST_F(FileUtilsTest, AddedSearchPathsComeBetweenWritableAndAssets) {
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
    const std::string bytes("\x89PNG\0\r\n", 7);
    writeFile(assets / "p.bin", bytes);
    size_t size = 0;
    unsigned char* data = files->getFileData("p.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    std::free(data);

    writeFile(assets / "empty", "");
    data = files->getFileData(assets / "empty", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    std::free(data);
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlashAndIsCreated) {
    const std::string nested = writable / "deep/er";
    EXPECT_TRUE(files->setWritablePath(nested));
    EXPECT_EQ(files->getWritablePath(), nested + "/");
    EXPECT_TRUE(files->isDirectoryExist(nested));
}

}  // namespace
}  // namespace enginetest
