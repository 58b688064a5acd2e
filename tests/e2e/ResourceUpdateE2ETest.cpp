// A resource update end to end: the real headless host brings "audio_ogg" up to date from
// a resource server of two loopback hosts that serves a newer button click, and from then
// on the game plays the new file from the writable directory, also after a restart.
#include <gtest/gtest.h>
#include <json/value.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "HostProcess.h"
#include "base/JsonText.h"
#include "resources/ResourceServer.h"
#include "support/TempDir.h"

namespace {

// A file that can't be opened reads as "", the same as an empty one, so a caller comparing
// contents must know that the expected text isn't empty.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Depth first, a node before its children. A leaf ends the search because a missing "children"
// member reads as null and iterates as empty. The result points into the tree passed in, so that
// tree must outlive it; nullptr means no match.
const Json::Value* byPicture(const Json::Value& node, const std::string& picture) {
    if (node["picture"].asString() == picture) return &node;
    for (const Json::Value& child : node["children"]) {
        if (const Json::Value* hit = byPicture(child, picture)) return hit;
    }
    return nullptr;
}

class ResourceUpdateE2ETest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        // The newer click is another shipped sound's bytes: a real Ogg file, different.
        newClick_ = readFile(std::string(WORDSEARCH_ASSETS_DIR) + "/audio_ogg/fx-win.ogg");
        // Were these bytes empty, a missing file after the update would compare equal to them and
        // the test would pass for nothing.
        ASSERT_FALSE(newClick_.empty());
        server_.putDir("audio_ogg", {{"btn-click.ogg", newClick_}}, "audio 2\n");
    }

    // The host comes in by reference because HostProcess can't be copied and ASSERT_TRUE needs a
    // function that returns void.
    void startHost(e2etest::HostProcess& host) {
        ASSERT_TRUE(host.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dataDir()}));
    }

    // Taps quick play in the lobby and gives the file the click was played from.
    std::string clickFile(e2etest::HostProcess& host) {
        Json::Value dump, sounds;
        EXPECT_TRUE(parseJsonText(host.ask("dump"), dump));
        const Json::Value* quickPlay =
            byPicture(dump["scene"], "common/lobby/wordsearch_quickplay.png");
        if (!quickPlay) {
            // A fatal assertion can't be used in a function that returns a string, so the failure
            // is recorded and "" returned, which matches no path the tests expect.
            ADD_FAILURE() << "no quick play button in the lobby";
            return "";
        }
        // The rect is x, y, width, height, and the tap goes to its centre: 100, 200, 50, 80 gives
        // "tap 125.00 240.00".
        const Json::Value& rect = (*quickPlay)["rect"];
        char tap[96];
        std::snprintf(tap, sizeof tap, "tap %.2f %.2f", rect[0].asDouble() + rect[2].asDouble() / 2,
                      rect[1].asDouble() + rect[3].asDouble() / 2);
        EXPECT_EQ(host.ask(tap), "ok");
        EXPECT_TRUE(parseJsonText(host.ask("sounds"), sounds));
        for (const Json::Value& effect : sounds["effects"]) {
            // "path" is the same before and after an update; "file" is what changes, from the
            // packaged name to the full path in the data directory.
            if (effect["path"].asString() == "audio_ogg/btn-click.ogg") {
                return effect["file"].asString();
            }
        }
        ADD_FAILURE() << "no click was played";
        return "";
    }

    std::string dataDir() const { return temp_ / "data"; }

    TempDir temp_;
    ResourceServer server_{2};
    std::string newClick_;
};

TEST_F(ResourceUpdateE2ETest, UpdatedSoundIsPlayedFromTheWritableDirectoryAfterARestart) {
    // The data directory mirrors the resource path, so the updated click is expected under the
    // same relative name.
    const std::string updated = dataDir() + "/audio_ogg/btn-click.ogg";
    {
        // This host has to exit before the files are read and the next host starts on the same
        // directory.
        e2etest::HostProcess host;
        startHost(host);
        EXPECT_EQ(host.ask("frames 2"), "ok");
        EXPECT_EQ(clickFile(host), "audio_ogg/btn-click.ogg") << "the packaged click first";
        const std::string urls = server_.baseUrls()[0] + " " + server_.baseUrls()[1];
        EXPECT_EQ(host.ask("update-dir audio_ogg " + urls), "ok");
        EXPECT_EQ(host.ask("quit"), "ok");
        EXPECT_EQ(host.finish(), 0);
    }
    EXPECT_EQ(readFile(updated), newClick_);
    // The server's version text ends in a newline, the stored one is expected without it.
    EXPECT_EQ(readFile(dataDir() + "/audio_ogg/all.md5"), "audio 2");

    e2etest::HostProcess restarted;
    startHost(restarted);
    EXPECT_EQ(restarted.ask("frames 2"), "ok");
    EXPECT_EQ(clickFile(restarted), updated);
    // Nothing changed on the server: the restarted game's update fetches the version only.
    const size_t before = server_.requestCount("audio_ogg/files.md5");
    EXPECT_EQ(restarted.ask("update-dir audio_ogg " + server_.baseUrls()[1]), "ok");
    EXPECT_EQ(server_.requestCount("audio_ogg/files.md5"), before);
    EXPECT_EQ(restarted.ask("quit"), "ok");
    EXPECT_EQ(restarted.finish(), 0);
}

// A failed update is an error that says why, and the packaged sound stays in use.
TEST_F(ResourceUpdateE2ETest, FailedUpdateSaysWhyAndKeepsThePackagedSound) {
    struct Case {
        const char* name;
        void (*breakServer)(ResourceServer& server);
        // Compared as a prefix, so a case may stop before the end of the message, as the second
        // does after the file name.
        const char* answer;
    };
    const Case cases[] = {
        {"file missing on the server",
         [](ResourceServer& server) { server.notFound("audio_ogg/btn-click.ogg"); },
         "error: update-dir: audio_ogg: could not download audio_ogg/btn-click.ogg from the "
         "resource servers (network or server error, or its bytes did not match the manifest's "
         "size and digest, three attempts)"},
        {"file bytes against the digest",
         [](ResourceServer& server) { server.corrupt("audio_ogg/btn-click.ogg"); },
         "error: update-dir: audio_ogg: could not download audio_ogg/btn-click.ogg"},
        {"manifest naming a path outside the directory",
         [](ResourceServer& server) {
             // The ".." step makes this path resolve to escape.ogg beside audio_ogg, not in it.
             server.put("audio_ogg/files.md5", manifestLine("audio_ogg/../escape.ogg", "x"));
         },
         "error: update-dir: audio_ogg: the manifest audio_ogg/files.md5 is not valid (a "
         "malformed line, or a path outside the directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own server, data directory and host, so neither the damage nor a
        // partial download carries over. With a single base URL there is no second host to turn
        // to.
        ResourceServer server(1);
        server.putDir("audio_ogg", {{"btn-click.ogg", newClick_}}, "audio 2\n");
        // Runs after putDir, so the damage applies to a directory that was complete.
        c.breakServer(server);
        TempDir data;
        e2etest::HostProcess host;
        ASSERT_TRUE(host.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", data.path()}));
        const std::string answer = host.ask("update-dir audio_ogg " + server.baseUrls()[0]);
        // An answer shorter than the expected prefix, such as the "" of a host that died, compares
        // unequal and fails too.
        EXPECT_EQ(answer.compare(0, std::strlen(c.answer), c.answer), 0) << answer;
        EXPECT_EQ(clickFile(host), "audio_ogg/btn-click.ogg");
        EXPECT_EQ(host.ask("quit"), "ok");
        // The failed update shows in the exit code even though quit itself answers "ok"; a signal
        // or time-out would give -1 instead.
        EXPECT_EQ(host.finish(), 1);
    }
}

}  // namespace
