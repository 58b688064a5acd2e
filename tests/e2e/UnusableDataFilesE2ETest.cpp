// The headless host on a data directory where something that is no file stands in the
// place of the database or of the device id (a FIFO, as another tool may leave one): the
// lobby is drawn, and the first frame's answer comes within a bounded wait.
#include <gtest/gtest.h>
#include <json/value.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

TEST(UnusableDataFilesE2ETest, AFifoAtTheDatabaseOrTheIdFileStillDrawsTheLobby) {
    for (const char* name : {"data.db", "device-id"}) {
        SCOPED_TRACE(name);
        TempDir data;
        std::filesystem::create_directories(data.path());
        ASSERT_EQ(mkfifo((data / name).c_str(), 0600), 0);
        HostProcess host;
        ASSERT_TRUE(host.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", data.path()}));
        // A launch that blocked on the FIFO would not answer: the wait is bounded.
        ASSERT_EQ(host.ask("frames 2", 30), "ok");
        EXPECT_NE(byClass(dumpScene(host), "WordGameLobby"), nullptr);
        EXPECT_EQ(host.ask("quit", 30), "ok");
        EXPECT_EQ(host.finish(30), 0);
        struct stat info {};
        ASSERT_EQ(stat((data / name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << "a fresh file in its place";
    }
}

}  // namespace
