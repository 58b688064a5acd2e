// The framework's start-up end to end: the real headless host started with --framework
// against the development server on loopback. The loading picture is drawn; the first
// batch of requests reaches the server in its order with the client's fields; the ad
// control changes the ads controller's places; the ad activity's picture lands in tmp/;
// "audio_ogg" is brought up to date. With the server stopped the next batch fails quietly
// and changes nothing; back on the same port, the batch after it succeeds. A restart
// with no server keeps the last ad control and the updated sound. The host's clock is
// virtual (five minutes of batches take a command); net-idle waits for the network.
#include <gtest/gtest.h>
#include <json/value.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DevServer.h"
#include "HostProcess.h"
#include "base/JsonText.h"
#include "engine/render/Image.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Utils.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kRequestKey = "e2e-framework:request-key:28";
constexpr const char* kResponseKey = "e2e-framework:response-key:29";
constexpr const char* kAdPicture = "activity/e2e_offer.png";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The ad control the server answers: the lobby place switched off or on with its own
// interval, the foreground place waiting a minute.
std::string adControl(int lobbyShowAds, int lobbyInterval) {
    return R"({"type": 27, "adSettings": [
        {"placeId": 1, "showInterval": 60, "showAds": 1, "showFirstInterval": 30},
        {"placeId": 3, "showInterval": )" +
           std::to_string(lobbyInterval) + R"(, "showAds": )" + std::to_string(lobbyShowAds) +
           R"(, "showFirstInterval": 15}], "showAds": 1, "showLevel": 3})";
}

struct Place {
    int showAds;
    int showInterval;
};

class FrameworkE2ETest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        saved_ = DeploymentSettings::current();
        // The newer click is another shipped sound's bytes; the ad picture a shipped PNG.
        newClick_ = readFile(std::string(WORDSEARCH_ASSETS_DIR) + "/audio_ogg/fx-win.ogg");
        picture_ = readFile(std::string(WORDSEARCH_ASSETS_DIR) + "/common/lobby/circle.png");
        ASSERT_FALSE(newClick_.empty());
        ASSERT_FALSE(picture_.empty());
        temp_.write(std::string("resources/") + kAdPicture, picture_);
        temp_.write("resources/audio_ogg/btn-click.ogg", newClick_);
        temp_.write("answers/get_ad_controll.json", adControl(0, 45));
        temp_.write("answers/get_daily_login.json",
                    R"({"type": 20, "activityId": 4, "curTime": 9})");
        temp_.write("answers/get_message_activity.json",
                    R"({"type": 15, "version": 7, "showTimes": 2, "showPlace": 0,
                        "showInterval": 120, "title": "New words", "text": "Every week."})");
        temp_.write("answers/get_ad_activity.json", adActivity(9));
        DeploymentSettings::install(settings("127.0.0.1"));
    }
    void TearDown() override {
        server_.reset();
        DeploymentSettings::install(saved_);
        unsetenv(DeploymentSettings::kEnvironmentVariable);
    }

    // The ad activity the server answers: its picture is kAdPicture, of picture_'s size.
    std::string adActivity(int version) const {
        return R"({"type": 16, "version": )" + std::to_string(version) +
               R"(, "showTimes": 3, "showPlace": 0, "showInterval": 300, "size": )" +
               std::to_string(picture_.size()) + R"(, "touchtype": 2,
               "url": "https://wordsearch.example/offer", "path": ")" +
               kAdPicture + R"("})";
    }

    // Requests of server run `run` for a resource path.
    size_t resourceRequests(int run, const std::string& path) const {
        size_t count = 0;
        std::istringstream lines(readFile(temp_ / ("requests-" + std::to_string(run) + ".log")));
        for (std::string line; std::getline(lines, line);) {
            Json::Value entry;
            if (parseJsonText(line, entry) && entry["resource"].asString() == path) ++count;
        }
        return count;
    }

    static DeploymentSettings settings(const std::string& host) {
        DeploymentSettings s;
        s.resourceHost = s.phpHost = s.socialHost = s.tournamentHost = host;
        s.blackjackHost = s.holdemHost = s.bingoHost = host;
        s.requestKey = kRequestKey;
        s.responseKey = kResponseKey;
        s.packageName = "com.example.wordsearch";
        s.iconUrl = "http://" + host + "/icon.png";
        return s;
    }

    // The server on `port` (0: a free one), logging its requests to a file of its own run.
    void startServer(int port) {
        devserver::DevServerConfig config;
        config.port = port;
        config.resourcesDir = temp_ / "resources";
        config.answersDir = temp_ / "answers";
        config.requestLogPath = temp_ / ("requests-" + std::to_string(++serverRuns_) + ".log");
        config.printLine = [](const std::string&) {};
        server_ = std::make_unique<devserver::DevServer>(config);
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
        port_ = server_->port();
    }

    // The client's settings name the server's address and the same keys.
    void pointClientAtServer() {
        const std::string host = "127.0.0.1:" + std::to_string(port_);
        const DeploymentSettings s = settings(host);
        const std::string text = R"({"servers": {"resource": ")" + host + R"(", "php": ")" + host +
                                 R"(", "social": ")" + host + R"(", "tournament": ")" + host +
                                 R"(", "blackjack": ")" + host + R"(", "holdem": ")" + host +
                                 R"(", "bingo": ")" + host + R"("}, "keys": {"request": ")" +
                                 s.requestKey + R"(", "response": ")" + s.responseKey +
                                 R"("}, "application": {"packageName": ")" + s.packageName +
                                 R"(", "iconUrl": ")" + s.iconUrl + R"("}})";
        writeFile(temp_ / "deployment.json", text);
        setenv(DeploymentSettings::kEnvironmentVariable, (temp_ / "deployment.json").c_str(), 1);
    }

    void startHost(e2etest::HostProcess& host) {
        ASSERT_TRUE(host.start(WORDSEARCH_HEADLESS_HOST,
                               {"--stdin", "--framework", "--data-dir", dataDir()}));
    }

    // The script requests of server run `run`, in the order they arrived: path and the
    // request as the client sent it.
    std::vector<std::pair<std::string, Json::Value>> scriptRequests(int run) const {
        std::vector<std::pair<std::string, Json::Value>> requests;
        std::istringstream lines(readFile(temp_ / ("requests-" + std::to_string(run) + ".log")));
        for (std::string line; std::getline(lines, line);) {
            Json::Value entry;
            EXPECT_TRUE(parseJsonText(line, entry)) << line;
            if (entry.isMember("script")) {
                requests.emplace_back(entry["path"].asString(), entry["request"]);
            }
        }
        return requests;
    }

    static std::vector<Place> places(e2etest::HostProcess& host) {
        Json::Value answer;
        EXPECT_TRUE(parseJsonText(host.ask("ads places"), answer));
        std::vector<Place> out;
        for (const Json::Value& place : answer["places"]) {
            out.push_back({place["showAds"].asInt(), place["showInterval"].asInt()});
        }
        return out;
    }

    std::string dataDir() const { return temp_ / "data"; }
    std::string dataFile(const std::string& relative) const {
        return readFile(dataDir() + "/" + relative);
    }

    TempDir temp_;
    DeploymentSettings saved_;
    std::unique_ptr<devserver::DevServer> server_;
    int port_ = 0;
    int serverRuns_ = 0;
    std::string newClick_;
    std::string picture_;
};

void expectLoadingPictureDrawn(e2etest::HostProcess& host, const std::string& shotPath) {
    ASSERT_EQ(host.ask("shot " + shotPath), "ok");
    engine::Image shot, picture;
    ASSERT_TRUE(shot.loadPngFile(shotPath));
    const std::string jpeg =
        readFile(std::string(WORDSEARCH_ASSETS_DIR) + "/common/popup/loading_bg.jpg");
    ASSERT_TRUE(picture.loadJpeg(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size()));
    // The picture is centred on the window: a taller picture shows its middle rows.
    const int top = (picture.height - shot.height) / 2;
    int differing = 0;
    for (int y = 40; y < shot.height; y += 97) {
        for (int x = 20; x < shot.width; x += 61) {
            const uint8_t* a = shot.pixel(x, y);
            const uint8_t* b = picture.pixel(x * picture.width / shot.width, y + top);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a[c] - b[c]) > 12) ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "the screen is not the loading picture";
}

TEST_F(FrameworkE2ETest, StartsPollsUpdatesAndRidesOutAServerOutage) {
    startServer(0);
    pointClientAtServer();
    const std::vector<std::string> batch = {"/newslots/reelfox/get_ad_controll.php",
                                            "/newslots/reelfox/activity/get_daily_login.php",
                                            "/newslots/reelfox/activity/get_message_activity.php",
                                            "/newslots/reelfox/activity/get_ad_activity.php"};
    const std::vector<int> types = {26, 19, 14, 15};

    e2etest::HostProcess host;
    startHost(host);
    EXPECT_EQ(host.ask("wait 1"), "ok");  // the start-up's second half runs at 0.5 s
    EXPECT_EQ(host.ask("net-idle"), "ok");
    expectLoadingPictureDrawn(host, temp_ / "loading.png");

    // The first batch, in its order, with the client's fields.
    const auto first = scriptRequests(1);
    ASSERT_EQ(first.size(), batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        SCOPED_TRACE(batch[i]);
        EXPECT_EQ(first[i].first, batch[i]);
        const Json::Value& request = first[i].second;
        EXPECT_EQ(request["type"].asInt(), types[i]);
        EXPECT_EQ(request["version"].asUInt(), Utils::getClientVersion());
        EXPECT_EQ(request["appname"].asString(), Utils::getAppName());
        EXPECT_TRUE(request["platform"].isString());
        EXPECT_EQ(request["account"]["identity"].asString(), "");
        EXPECT_EQ(request["account"]["platform"].asString(), "");
    }
    // The ad control reached the ads controller; the picture and the sound were fetched.
    std::vector<Place> now = places(host);
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[3].showAds, 0);
    EXPECT_EQ(now[3].showInterval, 45);
    EXPECT_EQ(now[1].showInterval, 60);
    EXPECT_EQ(dataFile(std::string("tmp/") + kAdPicture), picture_);
    EXPECT_EQ(dataFile("audio_ogg/btn-click.ogg"), newClick_);

    // Server down: five minutes on, the next batch fails and nothing changes.
    server_.reset();
    temp_.write("answers/get_ad_controll.json", adControl(1, 70));
    EXPECT_EQ(host.ask("wait 300"), "ok");
    EXPECT_EQ(host.ask("net-idle"), "ok");
    now = places(host);
    EXPECT_EQ(now[3].showAds, 0);
    EXPECT_EQ(now[3].showInterval, 45);
    EXPECT_EQ(dataFile(std::string("tmp/") + kAdPicture), picture_);
    EXPECT_EQ(dataFile("audio_ogg/btn-click.ogg"), newClick_);

    // Back on the same port: the batch after succeeds, with the server's new ad control.
    startServer(port_);
    EXPECT_EQ(host.ask("wait 300"), "ok");
    EXPECT_EQ(host.ask("net-idle"), "ok");
    std::vector<std::string> paths;
    for (const auto& request : scriptRequests(2)) paths.push_back(request.first);
    EXPECT_EQ(paths, batch) << "one batch only: the failed one was not sent again";
    now = places(host);
    EXPECT_EQ(now[3].showAds, 1);
    EXPECT_EQ(now[3].showInterval, 70);
    EXPECT_EQ(host.ask("dump").find("AsyncSlotLoadingScene") != std::string::npos, true);

    // A new version of the ad activity whose picture is spoilt on the server (the same
    // size, its second half overwritten): every attempt is refused and the good picture
    // stays in tmp/.
    std::string spoilt = picture_;
    std::fill(spoilt.begin() + static_cast<std::ptrdiff_t>(spoilt.size() / 2), spoilt.end(), 'x');
    temp_.write(std::string("resources/") + kAdPicture, spoilt);
    temp_.write("answers/get_ad_activity.json", adActivity(10));
    EXPECT_EQ(host.ask("wait 300"), "ok");
    EXPECT_EQ(host.ask("net-idle"), "ok");
    EXPECT_EQ(resourceRequests(2, kAdPicture), 3u) << "three attempts, each refused";
    EXPECT_EQ(dataFile(std::string("tmp/") + kAdPicture), picture_);
    EXPECT_EQ(host.finish(), 0) << "every command succeeded";

    // A restart with no server: the stored ad control applies and the sound stays new.
    server_.reset();
    e2etest::HostProcess again;
    startHost(again);
    EXPECT_EQ(again.ask("wait 1"), "ok");
    EXPECT_EQ(again.ask("net-idle"), "ok");
    now = places(again);
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[3].showAds, 1);
    EXPECT_EQ(now[3].showInterval, 70);
    EXPECT_EQ(now[1].showInterval, 60);
    EXPECT_EQ(dataFile("audio_ogg/btn-click.ogg"), newClick_);
    EXPECT_EQ(again.finish(), 0);
}

}  // namespace
