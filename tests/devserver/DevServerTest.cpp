// The development server over real loopback HTTP, in-process: requests scrambled by the
// client's own protocol code get the sample's answers back scrambled so the client
// decodes them, and each request is logged with the fields the client sent, in order;
// the manifests served match the tree; the client's URL of every file finds it; paths
// that do not stay inside the tree are refused and nothing outside it is served.
#include "DevServer.h"

#include "base/JsonText.h"
#include "net/HttpClient.h"
#include "net/Protocol.h"
#include "resources/FilesMD5.h"
#include "resources/ResMan.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Utils.h"
#include "services/ActivityRequests.h"
#include "services/ActivityResponses.h"
#include "services/S2CAdControll.h"
#include "services/S2CProcessors.h"
#include "support/LoopbackSocket.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Found through the source directory fixed at build time, so the tests do not depend on the
// directory they are started from.
const std::string kSample = std::string(WORDSEARCH_SOURCE_DIR) + "/hosts/devserver/sample";

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string and no failure.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Entry i belongs to the request with "seq" i + 1. A line that does not parse is reported but
// still takes its place, so later entries keep their index. The tests read the log straight after
// a reply, so the server has to write a line out before the client can go on.
std::vector<Json::Value> logLines(const std::string& path) {
    std::vector<Json::Value> lines;
    std::istringstream text(readFile(path));
    for (std::string line; std::getline(text, line);) {
        Json::Value value;
        EXPECT_TRUE(parseJsonText(line, value)) << line;
        lines.push_back(value);
    }
    return lines;
}

// An activity request filled as the message manager fills it.
template <class Request>
std::string clientRequestBody(const std::string& platform) {
    // The body is scrambled under the settings installed at the moment of the call, so start()
    // must have run first. ScriptFaultsAreAnsweredWithTheirStatusAndLogged uses this to make a
    // body under the wrong key.
    Request request;
    // The qualified name picks the field of C2SActivity even where a request class declares a
    // member with the same name.
    request.C2SActivity::version = Utils::getClientVersion();
    request.appname = Utils::getAppName();
    request.C2SActivity::platform = platform;
    std::string body;
    // Calling through the base class reaches Protocol's encode even if the request class has
    // another function of that name that would hide it.
    EXPECT_TRUE(static_cast<const Protocol&>(request).encode(body));
    return body;
}

// A status of 0 means that no HTTP/1.1 status line came back.
struct RawReply {
    int status = 0;
    std::string body;
};

// One request with the target exactly as given: an HTTP client would tidy "../" away.
RawReply rawGet(int port, const std::string& target) {
    RawReply reply;
    const std::string data =
        loopback_socket::exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The prefix is nine characters long, and atoi stops at the first non-digit: "HTTP/1.1 404 Not
    // Found" gives 404.
    if (data.compare(0, 9, "HTTP/1.1 ") == 0) reply.status = std::atoi(data.c_str() + 9);
    // The first empty line ends the headers, and the body starts four characters on. It is kept as
    // it came, with no transfer encoding undone.
    const size_t bodyStart = data.find("\r\n\r\n");
    if (bodyStart != std::string::npos) reply.body = data.substr(bodyStart + 4);
    return reply;
}

// Each test writes the files it needs into temp_, calls start() on them, and then talks to the
// server over HTTP. Client and server share one process, and so share the installed deployment
// settings.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // start() replaces these settings for the whole process, so they are kept to be put back
        // for the tests that follow.
        saved_ = DeploymentSettings::current();
        registerActivityProtocols();
    }
    void TearDown() override {
        // The server goes before the settings do, so it never runs under settings other than those
        // of its test.
        server_.reset();
        DeploymentSettings::install(saved_);
    }

    // Starts a server over `resources` and `answers` with the sample's settings.
    void start(const std::string& resources, const std::string& answers) {
        DeploymentSettings settings;
        std::string error;
        ASSERT_TRUE(DeploymentSettings::loadFile(kSample + "/deployment.json", settings, error))
            << error;
        // Both the client's encoding and the server's decoding depend on these settings, so they
        // are installed before the server exists or any request body is made.
        DeploymentSettings::install(settings);
        devserver::DevServerConfig config;
        config.resourcesDir = resources;
        config.answersDir = answers;
        // Lies in the test's own folder, so each test starts with no log and can count its lines
        // from the beginning.
        config.requestLogPath = temp_ / "requests.log";
        config.printLine = [](const std::string&) {};
        server_ = std::make_unique<devserver::DevServer>(config);
        ASSERT_TRUE(server_->start(error)) << error;
    }

    // Looks the script up by request type in the server's own table, so the tests need not repeat
    // its paths. A type that no script handles gives an empty URL.
    std::string scriptUrl(int32_t requestType) const {
        for (const devserver::RequestScript& script : devserver::ScriptAnswers::scripts()) {
            if (script.requestType == requestType) {
                return server_->baseUrl() + server_->scriptUrlPath(script);
            }
        }
        return "";
    }

    // Posts a body to the script of `requestType`; the status-less outcome and body.
    bool post(int32_t requestType, const std::string& body, std::string& response) {
        // Cleared so that a failed request cannot leave the previous answer behind to be taken for
        // its own.
        response.clear();
        return HttpClient::post(scriptUrl(requestType), body, response, 10);
    }

    // The decoded answer to a client request of type `requestType`.
    template <class Request, class Response>
    std::unique_ptr<Response> ask() {
        // Takes the whole round trip: encode, post, decode, then check the class. Null comes back
        // only with a failure already recorded, so callers need just assert the pointer before
        // using it.
        std::string response;
        EXPECT_TRUE(post(Request::kType, clientRequestBody<Request>("google"), response));
        std::unique_ptr<Protocol> decoded(Protocol::decode(response));
        // Also catches an answer that did not decode, since a cast of null is null. The check
        // comes before release(), so an object of the wrong class is still freed by its owner.
        if (!dynamic_cast<Response*>(decoded.get())) {
            ADD_FAILURE() << "answer to " << Request::kType << " is not its response class";
            return nullptr;
        }
        // The class is proven by now, so the plain cast is enough, and ownership passes on without
        // a gap.
        return std::unique_ptr<Response>(static_cast<Response*>(decoded.release()));
    }

    std::string resourceUrl(const std::string& path) const {
        return server_->baseUrl() + "/newslots/" + path;
    }

    // A failed fetch is recorded under its path and the test goes on with whatever body there is.
    std::string get(const std::string& path) {
        std::string body;
        EXPECT_TRUE(HttpClient::get(resourceUrl(path), body, 10)) << path;
        return body;
    }

    DeploymentSettings saved_;
    TempDir temp_;
    // Declared after temp_, so it is destroyed first and the server does not outlast the folder it
    // serves.
    std::unique_ptr<devserver::DevServer> server_;
};

TEST_F(DevServerTest, ClientRequestsGetTheSampleAnswersDecodedAsTheirClasses) {
    start(kSample + "/resources", kSample + "/answers");

    auto control = ask<C2SAdControllProtocol, S2CAdControll>();
    ASSERT_TRUE(control);
    // Entries 0 and 2 are read below, so a shorter list must stop the test here.
    ASSERT_EQ(control->adSettings.size(), 3u);
    EXPECT_EQ(control->adSettings[0].placeId, 1);
    EXPECT_EQ(control->adSettings[0].showInterval, 60);
    EXPECT_EQ(control->adSettings[2].showFirstInterval, 15);
    EXPECT_EQ(control->showLevel, 3);

    auto login = ask<C2SDailyLoginProtocol, S2CDailyLogin>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->activityId, 12u);

    auto message = ask<C2SMessageActivity, S2CMessageActivity>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->version, 3u);
    EXPECT_EQ(message->title, "Welcome back");

    // The ad activity's picture is in the sample tree, with the size the answer gives.
    auto ad = ask<C2SAdsActivity, S2CAdActivity>();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->touchtype, 2u);
    EXPECT_EQ(ad->path, "activity/ad_banner.png");
    const std::string picture = get(ad->path);
    EXPECT_EQ(picture.size(), static_cast<size_t>(ad->size));
    // A PNG file begins with one non-text byte and then these three letters, hence the offset of
    // 1.
    EXPECT_EQ(picture.compare(1, 3, "PNG"), 0);
}

TEST_F(DevServerTest, RequestLogShowsEachRequestInArrivalOrderWithTheClientsFields) {
    start(kSample + "/resources", kSample + "/answers");
    std::string response;
    // Three scripts with a resource fetch in between, so the log has to number both kinds of
    // request in one sequence.
    ASSERT_TRUE(post(26, clientRequestBody<C2SAdControllProtocol>("amazon"), response));
    ASSERT_TRUE(post(19, clientRequestBody<C2SDailyLoginProtocol>("amazon"), response));
    get("audio_ogg/all.md5");
    ASSERT_TRUE(post(14, clientRequestBody<C2SMessageActivity>("amazon"), response));

    const std::vector<Json::Value> lines = logLines(temp_ / "requests.log");
    ASSERT_EQ(lines.size(), 4u);
    const char* const scripts[] = {"/get_ad_controll.php", "/activity/get_daily_login.php", "",
                                   "/activity/get_message_activity.php"};
    // Runs in parallel with scripts. The 0 marks the resource fetch, which has no script and no
    // client fields to check.
    const int types[] = {26, 19, 0, 14};
    for (size_t i = 0; i < lines.size(); ++i) {
        const Json::Value& line = lines[i];
        // Numbering starts at 1 while the index starts at 0.
        EXPECT_EQ(line["seq"].asUInt64(), i + 1);
        EXPECT_EQ(line["status"].asInt(), 200) << i;
        if (types[i] == 0) {
            EXPECT_EQ(line["resource"].asString(), "audio_ogg/all.md5");
            continue;
        }
        EXPECT_EQ(line["script"].asString(), scripts[i]);
        // Holds the fields after unscrambling, so these checks also show that the server read what
        // the client wrote.
        const Json::Value& request = line["request"];
        EXPECT_EQ(request["type"].asInt(), types[i]);
        EXPECT_EQ(request["appname"].asString(), Utils::getAppName());
        EXPECT_EQ(request["platform"].asString(), "amazon");
        EXPECT_EQ(request["version"].asUInt(), Utils::getClientVersion());
        EXPECT_TRUE(request["account"].isObject());
    }
}

// The answers folder is set up so that each script goes wrong in its own way: one file is cut
// short, one is valid JSON but an array, and the ads script has no file at all. Only the message
// script has a usable answer, so the faults tried on it come from the request.
TEST_F(DevServerTest, ScriptFaultsAreAnsweredWithTheirStatusAndLogged) {
    temp_.write("answers/get_ad_controll.json", "{ \"type\": 27, ");  // cut short
    temp_.write("answers/get_daily_login.json", "[20]");
    temp_.write("answers/get_message_activity.json", "{\"type\": 15}");
    start(kSample + "/resources", temp_ / "answers");
    std::string scrambledWithTheWrongKey;
    {
        // With the keys exchanged, the client scrambles its request under the response key, which
        // the server does not use for requests. The second swap restores the pair before anything
        // is sent, so the server still works under the right keys.
        DeploymentSettings swapped = DeploymentSettings::current();
        std::swap(swapped.requestKey, swapped.responseKey);
        DeploymentSettings::install(swapped);
        scrambledWithTheWrongKey = clientRequestBody<C2SMessageActivity>("google");
        std::swap(swapped.requestKey, swapped.responseKey);
        DeploymentSettings::install(swapped);
    }
    struct Case {
        const char* what;
        int32_t type;
        std::string body;
        int status;
    };
    // The order matters: the requests are sent one after another, and line i of the log is checked
    // against case i. The "[14]" body is scrambled under the proper key so that it gets as far as
    // the check for an object, and does not fail earlier as the plain text does.
    const Case cases[] = {
        {"answer file cut short", 26, clientRequestBody<C2SAdControllProtocol>("google"), 500},
        {"answer not an object", 19, clientRequestBody<C2SDailyLoginProtocol>("google"), 500},
        {"no answer file", 15, clientRequestBody<C2SAdsActivity>("google"), 404},
        {"request under another key", 14, scrambledWithTheWrongKey, 400},
        {"plain text request", 14, "{\"type\": 14}", 400},
        {"request not an object", 14,
         devserver::ScriptAnswers::scramble(DeploymentSettings::current().requestKey, "[14]"), 400},
        {"empty request", 14, "", 400},
    };
    for (const Case& c : cases) {
        std::string response;
        // The client reports only success or failure, so the exact status is read from the log
        // further down.
        EXPECT_FALSE(post(c.type, c.body, response)) << c.what;
    }
    // Scripts take posts only. This request is logged as well, which is why one line more than the
    // cases is expected below.
    EXPECT_EQ(rawGet(server_->port(), "/newslots/reelfox/activity/get_message_activity.php").status,
              405);
    const std::vector<Json::Value> lines = logLines(temp_ / "requests.log");
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[i]["status"].asInt(), cases[i].status) << cases[i].what;
        // A fault must leave a reason in the log as well as its status.
        EXPECT_FALSE(lines[i]["note"].asString().empty()) << cases[i].what;
    }
    // The one good answer still reads.
    std::string response;
    // Comes last to show that the faults before it did not disturb the server. An answer file
    // holding nothing but its type is enough for the client to decode.
    EXPECT_TRUE(post(14, clientRequestBody<C2SMessageActivity>("google"), response));
    std::unique_ptr<Protocol> decoded(Protocol::decode(response));
    EXPECT_TRUE(dynamic_cast<S2CMessageActivity*>(decoded.get()));
}

TEST_F(DevServerTest, ManifestsMadeFromTheTreeListEveryFileAndFollowItsChanges) {
    temp_.write("tree/audio_ogg/btn-click.ogg", "new click");
    temp_.write("tree/audio_ogg/extra/deep.txt", "deeper file");
    // An empty file has to be listed too, with size 0 and the digest of no bytes.
    temp_.write("tree/audio_ogg/empty.txt", "");
    start(temp_ / "tree", kSample + "/answers");

    FileAttrMap listed;
    ASSERT_TRUE(parseFilesMD5(get("audio_ogg/files.md5"), listed));
    // Paths start with the top folder and include subfolders. Sizes are in bytes: "new click" is 9
    // and "deeper file" is 11.
    const FileAttrMap expected = {
        {"audio_ogg/btn-click.ogg", {md5Hex("new click"), 9}},
        {"audio_ogg/empty.txt", {md5Hex(""), 0}},
        {"audio_ogg/extra/deep.txt", {md5Hex("deeper file"), 11}},
    };
    EXPECT_EQ(listed, expected);
    // Fetches each listed file and holds it against its own entry, as a client would check a
    // download.
    for (const auto& [path, attr] : listed) {
        EXPECT_TRUE(matchesFileAttr(get(path), attr)) << path;
    }

    std::string version = get("audio_ogg/all.md5");
    EXPECT_FALSE(Utils::trim(version).empty());
    // Changed while the server runs: the next fetch must show the new content without a restart.
    temp_.write("tree/audio_ogg/btn-click.ogg", "newer click");
    std::string changed = get("audio_ogg/all.md5");
    EXPECT_NE(Utils::trim(changed), version);
    ASSERT_TRUE(parseFilesMD5(get("audio_ogg/files.md5"), listed));
    EXPECT_EQ(listed["audio_ogg/btn-click.ogg"].md5, md5Hex("newer click"));

    // A version written into the tree is served as it is, and is no file of the list.
    temp_.write("tree/audio_ogg/all.md5", "audio 3\n");
    // The text and its line end come back unchanged, so no digest was put in its place.
    EXPECT_EQ(get("audio_ogg/all.md5"), "audio 3\n");
    ASSERT_TRUE(parseFilesMD5(get("audio_ogg/files.md5"), listed));
    EXPECT_EQ(listed.count("audio_ogg/all.md5"), 0u);
    EXPECT_EQ(listed.size(), 3u);
}

TEST_F(DevServerTest, ManifestsInTheTreeAreServedAsTheyAre) {
    // The digest is made up and does not belong to "abc". Getting it back proves that the list was
    // not worked out again from the files.
    const std::string list = "audio_ogg/a.ogg 0123456789abcdef0123456789abcdef 3\n";
    temp_.write("tree/audio_ogg/a.ogg", "abc");
    temp_.write("tree/audio_ogg/files.md5", list);
    temp_.write("tree/social/all.md5", "social 7\n");
    start(temp_ / "tree", kSample + "/answers");
    EXPECT_EQ(get("audio_ogg/files.md5"), list);
    // The version of a list the tree holds is the list's digest.
    EXPECT_EQ(get("audio_ogg/all.md5"), md5Hex(list) + "\n");
    EXPECT_EQ(rawGet(server_->port(), "/newslots/update_dir/social_100/social/all.md5").body,
              "social 7\n");
}

TEST_F(DevServerTest, TheClientsUrlOfEveryFileFindsItAndNoOtherUrlDoes) {
    temp_.write("tree/audio_ogg/a.ogg", "ogg");
    temp_.write("tree/blackjack/cards/ace.png", "ace");
    temp_.write("tree/activity/ad.png", "ad");
    start(temp_ / "tree", kSample + "/answers");
    // The URLs come from the client's own code, so the test fails if client and server ever
    // disagree on where a file lives.
    ResMan::getInstance()->addResServer(server_->baseUrl() + "/newslots/");
    for (const char* path : {"audio_ogg/a.ogg", "blackjack/cards/ace.png", "activity/ad.png"}) {
        const std::string url = ResMan::getInstance()->getResUrl(path);
        std::string body;
        EXPECT_TRUE(HttpClient::get(url, body, 10)) << url;
        EXPECT_EQ(body, readFile(temp_ / ("tree/" + std::string(path)))) << url;
    }
    // A versioned directory lives only in its versioned folder, at its own version.
    for (const char* target : {"/newslots/blackjack/cards/ace.png",
                               "/newslots/update_dir/blackjack_101/blackjack/cards/ace.png",
                               "/newslots/update_dir/holdem_100/blackjack/cards/ace.png",
                               "/newslots/update_dir/blackjack_100/x", "/newslots/audio_ogg/b.ogg",
                               "/newslots/audio_ogg", "/elsewhere/audio_ogg/a.ogg"}) {
        // These paths are well formed, so the answer is 404; 403 is kept for paths that are
        // refused.
        EXPECT_EQ(rawGet(server_->port(), target).status, 404) << target;
    }
}

TEST_F(DevServerTest, NamesOfEveryKindAreFoundThroughTheClientsEscapedUrl) {
    // Each name needs care in a URL. A bare '#' or '?' would end the path, and "x%2Fy.ogg" has a
    // real percent sign that must not turn into a slash. The first is 251 + 4 = 255 bytes, the
    // usual limit for a file name. The last literal is split because the "be" of "ber" would
    // otherwise be read as more digits of the hex escape.
    const std::vector<std::string> listable = {std::string(251, 'n') + ".ogg",
                                               "100%.ogg",
                                               "a#b.ogg",
                                               "what?.ogg",
                                               "x%2Fy.ogg",
                                               "\xc3\xbc"
                                               "ber-\xe2\x82\xac.ogg"};
    // Each file holds its own name, so serving the wrong one shows up in the comparison.
    for (const std::string& name : listable) temp_.write("tree/audio_ogg/" + name, name + "!");
    // Kept out of listable: it can be fetched by URL, but the list separates its fields by white
    // space and cannot carry it.
    temp_.write("tree/audio_ogg/with space.ogg", "spaced");
    start(temp_ / "tree", kSample + "/answers");
    // ResMan is shared by the whole process, so a server added by another test could still be
    // registered, and URLs would then point at a port that is no longer served.
    ResMan::getInstance()->clearResServers();
    ResMan::getInstance()->addResServer(server_->baseUrl() + "/newslots/");
    std::vector<std::string> names = listable;
    names.push_back("with space.ogg");
    for (const std::string& name : names) {
        const std::string url = ResMan::getInstance()->getResUrl("audio_ogg/" + name);
        std::string body;
        EXPECT_TRUE(HttpClient::get(url, body, 10)) << url;
        EXPECT_EQ(body, readFile(temp_ / ("tree/audio_ogg/" + name))) << url;
    }
    // The made list names every file a list can carry (no white space in a name).
    FileAttrMap listed;
    std::string list;
    ASSERT_TRUE(HttpClient::get(ResMan::getInstance()->getResUrl("audio_ogg/files.md5"), list, 10));
    ASSERT_TRUE(parseFilesMD5(list, listed));
    // Equal sizes mean that the name with the space was left out and nothing else came in.
    EXPECT_EQ(listed.size(), listable.size());
    for (const std::string& name : listable)
        EXPECT_EQ(listed.count("audio_ogg/" + name), 1u) << name;
    // An escaped "/" inside a segment is no way round the tree's folders.
    EXPECT_EQ(rawGet(server_->port(), "/newslots/audio_ogg%2Fa%23b.ogg").status, 403);
}

TEST_F(DevServerTest, PathsLeavingTheTreeAreRefusedAndNothingOutsideIsServed) {
    // A text found nowhere else, so its presence in a reply proves that a file outside the tree
    // was read.
    const std::string secret = "the secret next to the tree";
    temp_.write("secret.txt", secret);
    temp_.write("outside/secret.txt", secret);
    temp_.write("tree/audio_ogg/a.ogg", "ogg");
    // These two links have harmless names inside the tree and lead out of it, one to a file and
    // one to a folder. Checking the text of the path alone would let them through.
    std::filesystem::create_symlink(temp_ / "secret.txt", temp_ / "tree/audio_ogg/link.ogg");
    std::filesystem::create_directory_symlink(temp_ / "outside", temp_ / "tree/audio_ogg/out");
    start(temp_ / "tree", kSample + "/answers");

    // Covers parent steps written plainly, percent-escaped and with escaped slashes, then
    // backslashes, a zero byte, a broken escape and the two links. Escapes count as what they
    // decode to: "audio_ogg/%2E%2E/%2e%2e/secret.txt" means "audio_ogg/../../secret.txt". A single
    // dot or an empty segment is refused too, even where the path would end at a.ogg inside the
    // tree.
    const char* const refused[] = {
        "/newslots/../secret.txt",
        "/newslots/audio_ogg/../../secret.txt",
        "/newslots/%2e%2e/secret.txt",
        "/newslots/audio_ogg/%2E%2E/%2e%2e/secret.txt",
        "/newslots/audio_ogg/..%2f..%2fsecret.txt",
        "/newslots/./audio_ogg/a.ogg",
        "/newslots//secret.txt",
        "/newslots/audio_ogg//a.ogg",
        "/newslots/audio_ogg/a.ogg%00.png",
        "/newslots/audio_ogg/%zz",
        "/newslots/audio_ogg/..\\..\\secret.txt",
        "/newslots/audio_ogg/link.ogg",
        "/newslots/audio_ogg/out/secret.txt",
    };
    for (const char* target : refused) {
        const RawReply reply = rawGet(server_->port(), target);
        EXPECT_EQ(reply.status, 403) << target;
        // Checked apart from the status, since a refusal could still carry the file's text in its
        // body.
        EXPECT_EQ(reply.body.find(secret), std::string::npos) << target;
    }
    // A link out of the tree is not listed either.
    FileAttrMap listed;
    ASSERT_TRUE(parseFilesMD5(get("audio_ogg/files.md5"), listed));
    // Four names lie under audio_ogg/ if both links and the file behind one are counted, but only
    // the real file may be listed.
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.count("audio_ogg/a.ogg"), 1u);
    // Resources are fetched, not posted.
    std::string response;
    // The file exists and can be fetched, so it is the method alone that makes this fail.
    EXPECT_FALSE(HttpClient::post(resourceUrl("audio_ogg/a.ogg"), "x", response, 10));
}

}  // namespace
