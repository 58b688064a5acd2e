// The device facts a host without a Java VM answers from the machine.
#include "platform/MachineHostFacts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

class MachineHostFactsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    std::string idFile() const {
        return (fs::path(dir) / MachineHostFacts::kDeviceIdFile).string();
    }
    std::string fileText() const {
        std::ifstream in(idFile());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir temp;
    const std::string dir = temp.path();
};

TEST_F(MachineHostFactsTest, DeviceIdIsMadeOnceAndReadBackOnLaterRuns) {
    std::string first = MachineHostFacts::deviceId(dir);
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
    EXPECT_EQ(fileText(), first + "\n");
    struct stat before {};
    ASSERT_EQ(::stat(idFile().c_str(), &before), 0);

    // A later run finds the file and answers the same id without writing it again.
    EXPECT_EQ(MachineHostFacts::deviceId(dir), first);
    struct stat after {};
    ASSERT_EQ(::stat(idFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), MachineHostFacts::kDeviceIdFile)
        << "no temporary file is left behind";
}

TEST_F(MachineHostFactsTest, SeparateDirectoriesGetDifferentIds) {
    std::string other = dir + "/other";
    fs::create_directory(other);
    EXPECT_NE(MachineHostFacts::deviceId(dir), MachineHostFacts::deviceId(other));
}

TEST_F(MachineHostFactsTest, AnIdWrittenByAnEarlierRunIsKept) {
    const std::string kept = "0123456789abcdef0123456789abcdef";
    std::ofstream(idFile()) << kept << "\n";
    EXPECT_EQ(MachineHostFacts::deviceId(dir), kept);
}

// The id is the records' key: a file rewritten by another tool must still give it.
TEST_F(MachineHostFactsTest, AnIdFileRewrittenWithOtherBlanksOrCaseGivesTheSameId) {
    const std::string kept = "0123456789abcdef0123456789abcdef";
    for (const char* text :
         {"0123456789abcdef0123456789abcdef\r\n", "0123456789ABCDEF0123456789ABCDEF\n",
          " 0123456789abcdef0123456789abcdef", "\t0123456789abcdef0123456789ABCDEF \n\n",
          "0123456789abcdef0123456789abcdef"}) {
        std::ofstream(idFile(), std::ios::trunc | std::ios::binary) << text;
        EXPECT_EQ(MachineHostFacts::deviceId(dir), kept) << text;
        EXPECT_EQ(fileText(), text) << "the file is read, not rewritten";
    }
}

TEST_F(MachineHostFactsTest, ADamagedIdFileIsReplacedByAFreshId) {
    for (const char* damaged : {"", "not an id\n", "0123456789abcdef0123456789abcdeg\n",
                                "0123456789abcdef 0123456789abcdef\n"}) {
        std::ofstream(idFile(), std::ios::trunc) << damaged;
        std::string id = MachineHostFacts::deviceId(dir);
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << damaged;
        EXPECT_EQ(fileText(), id + "\n");
    }
}

TEST_F(MachineHostFactsTest, ProcessesRacingForTheFirstIdAllAnswerTheOneThatWasKept) {
    constexpr int kProcesses = 6;
    int pipes[kProcesses][2];
    for (int i = 0; i < kProcesses; ++i) {
        ASSERT_EQ(::pipe(pipes[i]), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string id = MachineHostFacts::deviceId(dir);
            ssize_t written = ::write(pipes[i][1], id.data(), id.size());
            ::_exit(written == static_cast<ssize_t>(id.size()) ? 0 : 1);
        }
        ::close(pipes[i][1]);
    }
    for (int i = 0; i < kProcesses; ++i) {
        char buffer[64] = {};
        ssize_t n = ::read(pipes[i][0], buffer, sizeof buffer - 1);
        ::close(pipes[i][0]);
        int status = 0;
        ::wait(&status);
        EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), MachineHostFacts::deviceId(dir));
    }
}

TEST_F(MachineHostFactsTest, AnUnwritableDirectoryGivesNoId) {
    EXPECT_EQ(MachineHostFacts::deviceId(dir + "/missing/deeper"), "");
}

TEST(MachineHostFacts, UpTimeNeverGoesBack) {
    int64_t previous = MachineHostFacts::upTimeMillis();
    EXPECT_GT(previous, 0);
    for (int i = 0; i < 1000; ++i) {
        int64_t now = MachineHostFacts::upTimeMillis();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(MachineHostFacts, FreeSpaceOfAnExistingDirectoryIsPositiveAndOfAMissingOneZero) {
    EXPECT_GT(MachineHostFacts::freeBytes(fs::temp_directory_path().string()), 0);
    EXPECT_EQ(MachineHostFacts::freeBytes("/no/such/directory/here"), 0);
}

}  // namespace
