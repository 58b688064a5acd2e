// An update killed before each step of its merge, then run again as the next launch
// would: the relaunch downloads only the files that are missing or wrong in the temporary
// folder (none at all when the kill left them whole) and ends with every file new and the
// new version recorded. Each launch is a child process with its own network workers and
// merge worker, against a resource server of three hosts in this process. A launch is
// this test program started again (spawned and executed at once, never a bare fork of
// this process, whose server threads may hold a lock of the allocator at that moment and
// leave the child stuck on it) with the arguments after kChildFlag.
#include "net/NetMan.h"
#include "resources/FilesMD5.h"
#include "resources/ResDirMan.h"
#include "resources/ResMan.h"
#include "resources/ResourceServer.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/Thread.h"
#include "runtime/Utils.h"
#include "support/ProgramCommand.h"
#include "support/TempDir.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const std::string kDir = "audio_ogg";
const std::map<std::string, std::string> kVersion2 = {
    {"a.ogg", "a, version two"},        {"b.ogg", "b, as packaged"},
    {"c.ogg", "c, version two"},        {"d.ogg", "d, new in version two"},
    {"f.ogg", "f, new in version two"},
};
const char* const kChanged[] = {"a.ogg", "c.ogg", "d.ogg", "f.ogg"};
// Starts this program as one launch: kill step, temporary folder, server base URLs.
const char* const kChildFlag = "--update-resume-launch";

// Tells the launch how its update ended.
class ResultHandler : public ResDirHandler {
public:
    explicit ResultHandler(int* result) : result_(result) {}
    void onLoadSuccess(const std::string&) override { *result_ = 0; }
    void onLoadFail(const std::string&, const std::string&, int) override { *result_ = 1; }

private:
    int* result_;
};

// The server's list as usual, or one that also names the directory's own "all.md5" with
// the new version's true digest, which the update must never copy as a file: copied
// first, in path order, it would record the new version before any of its files.
enum class ServerList { Plain, NamingItsManifests };

class UpdateResumeTest : public ::testing::TestWithParam<ServerList> {
public:
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

protected:
    // A package of version 1, and a cache holding an earlier a.ogg and e.ogg, which
    // version 2 no longer lists.
    void arrange(const TempDir& temp) {
        files()->setWritablePath(temp / "writable");
        files()->setAssetsRoot(temp / "package");
        files()->setSearchPaths({});
        temp.write("package/audio_ogg/a.ogg", "a, as packaged");
        temp.write("package/audio_ogg/b.ogg", "b, as packaged");
        temp.write("package/audio_ogg/c.ogg", "c, as packaged");
        temp.write("package/audio_ogg/files.md5",
                   manifestLine("audio_ogg/a.ogg", "a, as packaged") +
                       manifestLine("audio_ogg/b.ogg", "b, as packaged") +
                       manifestLine("audio_ogg/c.ogg", "c, as packaged"));
        temp.write("package/audio_ogg/all.md5", "v1");
        temp.write("writable/audio_ogg/a.ogg", "a, cached earlier");
        temp.write("writable/audio_ogg/e.ogg", "e, cached earlier");
        temp.write("writable/audio_ogg/files.md5",
                   manifestLine("audio_ogg/a.ogg", "a, cached earlier") +
                       manifestLine("audio_ogg/b.ogg", "b, as packaged") +
                       manifestLine("audio_ogg/c.ogg", "c, as packaged") +
                       manifestLine("audio_ogg/e.ogg", "e, cached earlier"));
        temp.write("writable/audio_ogg/all.md5", "v1.5");
    }

    // One launch's update in a child process that kills itself before merge step
    // `killAt` (0: never). True when it was killed; otherwise the update must succeed.
    bool launch(const TempDir& temp, int killAt) {
        std::vector<std::string> args = {kChildFlag, std::to_string(killAt), temp.path()};
        for (const std::string& base : server_.baseUrls()) args.push_back(base);
        std::vector<std::string> words = support::programCommand(selfPath(), args);
        std::vector<char*> argv = support::argvOf(words);
        pid_t child = 0;
        if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start a launch";
            return false;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "kill at " << killAt << ", exit status " << status;
        return false;
    }

    static std::string selfPath() {
        char path[4096];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
    }

public:
    // The child's side: 0 for a successful update, 1 for a failed one, 2 for no end.
    static int updateHere(int killAt) {
        Thread::recordMainThreadId();
        if (!NetMan::getInstance()->init()) return 2;
        int steps = 0;
        ResDirMan::getInstance()->setMergeStepHook([&steps, killAt] {
            if (++steps == killAt) raise(SIGKILL);
        });
        int result = -1;
        if (!ResDirMan::getInstance()->loadDir(kDir, std::make_unique<ResultHandler>(&result)))
            return 2;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (result < 0 && std::chrono::steady_clock::now() < giveUp) {
            EventDispatchQueue::getInstance()->update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return result < 0 ? 2 : result;
    }

protected:
    std::map<std::string, size_t> downloads() {
        std::map<std::string, size_t> counts;
        for (const auto& [name, data] : kVersion2) {
            counts[name] = server_.requestCount(kDir + "/" + name);
        }
        return counts;
    }

    void SetUp() override {
        server_.putDir(kDir, kVersion2, "v2");
        if (GetParam() == ServerList::NamingItsManifests) {
            std::string list = manifestLine(kDir + "/all.md5", "v2");
            for (const auto& [name, data] : kVersion2)
                list += manifestLine(kDir + "/" + name, data);
            server_.put(kDir + "/files.md5", list);
        }
        ResMan::getInstance()->clearResServers();
        for (const std::string& base : server_.baseUrls())
            ResMan::getInstance()->addResServer(base);
    }
    void TearDown() override { ResMan::getInstance()->clearResServers(); }

    ResourceServer server_{3};
};

TEST_P(UpdateResumeTest, RelaunchAfterAKillAtEveryMergeStepFetchesOnlyWhatIsMissingOrWrong) {
    int killAt = 1;
    for (; killAt < 30; ++killAt) {
        SCOPED_TRACE("killed before merge step " + std::to_string(killAt));
        TempDir temp;
        arrange(temp);
        std::map<std::string, size_t> before = downloads();
        const bool killed = launch(temp, killAt);
        std::map<std::string, size_t> after = downloads();
        for (const char* name : kChanged) EXPECT_EQ(after[name] - before[name], 1u) << name;
        EXPECT_EQ(after["b.ogg"], before["b.ogg"]);
        // Killed or not, a recorded version comes with every one of its files.
        if (files()->getStringFromFile("audio_ogg/all.md5") == "v2") {
            for (const auto& [name, data] : kVersion2) {
                EXPECT_EQ(files()->getStringFromFile(kDir + "/" + name), data) << name;
            }
        }
        if (!killed) break;

        // The kill left every download whole in tmp/; spoil one and lose another. Those
        // two are fetched again unless the cached list already vouches for their copies.
        temp.write("writable/tmp/audio_ogg/c.ogg", "c, spoilt in tmp!");
        Utils::rmFile(temp / "writable/tmp/audio_ogg/d.ogg");
        FileAttrMap cachedList;
        parseFilesMD5(files()->getStringFromFile("audio_ogg/files.md5"), cachedList);
        ASSERT_FALSE(launch(temp, 0));
        const std::map<std::string, size_t> relaunched = downloads();
        for (const auto& [name, data] : kVersion2) {
            const auto cached = cachedList.find(kDir + "/" + name);
            const bool current =
                cached != cachedList.end() && matchesFileAttr(data, cached->second);
            const size_t expected = (name == "c.ogg" || name == "d.ogg") && !current ? 1u : 0u;
            EXPECT_EQ(relaunched.at(name) - after[name], expected) << name;
            EXPECT_EQ(files()->getStringFromFile(kDir + "/" + name), data) << name;
        }
        EXPECT_EQ(files()->getStringFromFile("audio_ogg/all.md5"), "v2");
        EXPECT_FALSE(Utils::isFileExist(temp / "writable/audio_ogg/e.ogg"));
        FileAttrMap listed;
        ASSERT_TRUE(parseFilesMD5(files()->getStringFromFile("audio_ogg/files.md5"), listed));
        EXPECT_EQ(listed.size(), kVersion2.size());
        EXPECT_FALSE(Utils::isDirExist(temp / "writable/tmp/audio_ogg"));
    }
    EXPECT_GT(killAt, 5) << "the merge has several steps to be killed at";
    EXPECT_LT(killAt, 30) << "the merge never finished";
    EXPECT_EQ(server_.requestCount(kDir + "/all.md5"), static_cast<size_t>(2 * killAt - 1))
        << "the directory's all.md5 is fetched as its version only, never as a file";
}

INSTANTIATE_TEST_SUITE_P(Lists, UpdateResumeTest,
                         ::testing::Values(ServerList::Plain, ServerList::NamingItsManifests),
                         [](const ::testing::TestParamInfo<ServerList>& info) {
                             return info.param == ServerList::Plain ? "Plain"
                                                                    : "NamingItsManifests";
                         });

}  // namespace

// A launch (see kChildFlag) runs its update and ends with updateHere's code; otherwise
// the tests run.
int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == kChildFlag) {
        const std::string root = argv[3];
        UpdateResumeTest::files()->setWritablePath(root + "/writable");
        UpdateResumeTest::files()->setAssetsRoot(root + "/package");
        UpdateResumeTest::files()->setSearchPaths({});
        ResMan::getInstance()->clearResServers();
        for (int i = 4; i < argc; ++i) ResMan::getInstance()->addResServer(argv[i]);
        return UpdateResumeTest::updateHere(std::stoi(argv[2]));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
