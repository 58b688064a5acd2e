// The HTTP transport against a real server on 127.0.0.1, one row per behaviour: what a
// GET or POST through the worker pool ends with (success and the body, or failure) for
// redirects, 3xx answers that are not followed, error statuses, compressed bodies,
// binary POST bodies, stalls, trickles, truncated and oversized bodies, refused
// connections and bad queue indices. Time limits are cut to one second through the
// request's own timeout.
#include "httpserver/LoopbackHttpServer.h"
#include "net/HttpClient.h"
#include "net/NetMan.h"
#include "net/Protocol.h"
#include "net/ProtocolFixtures.h"
#include "net/RecordingHandler.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace {

// One case of the table below. Rows fill the fields by position, so a new field belongs at the end
// with a default, or later values shift into the wrong fields. The tail `true, "", false, true,
// 300000` reads as succeeds, body, failsOnCallingThread, echoes and postTextLength.
struct Row {
    const char* name;
    std::function<void(LoopbackHttpServer&)> serve;  // the routes the row needs
    std::string path;                                // or a full URL (refused port)
    bool isPost = false;
    int queueIndex = NetMan::kDownloadQueue;
    int timeout = 10;
    // Handed to the pool as the limit for the response. A body of exactly this size still arrives,
    // one byte more fails.
    size_t maxBodyBytes = NetMan::kMaxDownloadBytes;
    bool succeeds = false;
    std::string body = "";  // the response a success delivers
    // Set for requests the pool turns down at once: the call returns false and the handler hears
    // of the failure before any worker is involved.
    bool failsOnCallingThread = false;
    bool echoes = false;           // the response is the POST body, sent back
    size_t postTextLength = 2000;  // of the posted message's text
};

// A port on 127.0.0.1 that refuses connections: bound, closed, not listened on.
int refusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays zero from the `{}` above, which lets bind choose a free one; getsockname then
    // writes the chosen port back into the same structure.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Sends the request body back unchanged, so a row can compare what came back with the encoded
// message, zero bytes included.
HttpReply echo(const HttpRequest& request) {
    return HttpReply::text(200, request.body);
}

std::string halfOf(const std::string& text) {
    return text.substr(0, text.size() / 2);
}

// The table is built during static initialisation, so refusedPort() runs before any test does,
// while the serve functions run inside the test, when the server's port is known. GET rows use
// queue 0 and POST rows queue 1, except the two rows that test a bad index.
const Row kRows[] = {
    {"OkWithBody", [](LoopbackHttpServer& s) { s.route("/ok", HttpReply::text(200, "hello")); },
     "/ok", false, 0, 10, NetMan::kMaxDownloadBytes, true, "hello"},
    {"OkWithEmptyBody", [](LoopbackHttpServer& s) { s.route("/empty", HttpReply::text(204, "")); },
     "/empty", false, 0, 10, NetMan::kMaxDownloadBytes, true, ""},
    {"RedirectChainIsFollowed",
     [](LoopbackHttpServer& s) {
         // The first hop names a bare path and the second a full URL, so both forms of Location
         // have to be resolved. The row costs three requests.
         s.route("/old", HttpReply::redirect(301, "/older"));
         s.route("/older", HttpReply::redirect(302, s.url("/new")));
         s.route("/new", HttpReply::text(200, "moved here"));
     },
     "/old", false, 0, 10, NetMan::kMaxDownloadBytes, true, "moved here"},
    {"RedirectToAnErrorFails",
     [](LoopbackHttpServer& s) { s.route("/old", HttpReply::redirect(301, "/gone")); }, "/old",
     false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"RedirectLoopFails",
     [](LoopbackHttpServer& s) { s.route("/loop", HttpReply::redirect(301, "/loop")); }, "/loop",
     false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"RedirectToAnotherSchemeFails",
     [](LoopbackHttpServer& s) {
         // The address points at the test server's own port: if the redirect were followed, the
         // server would count a connection without an HTTP request, and the comparison of the two
         // counts would fail.
         s.route("/away",
                 HttpReply::redirect(301, "ftp://127.0.0.1:" + std::to_string(s.port()) + "/file"));
     },
     "/away", false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"RedirectToAFileFails",
     [](LoopbackHttpServer& s) { s.route("/away", HttpReply::redirect(302, "file:///etc/hosts")); },
     "/away", false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"RedirectWithoutALocationFails",
     [](LoopbackHttpServer& s) { s.route("/moved", HttpReply::text(302, "moved somewhere")); },
     "/moved", false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"MultipleChoicesFails",
     [](LoopbackHttpServer& s) { s.route("/choose", HttpReply::text(300, "pick one")); }, "/choose",
     true, 1, 10, NetMan::kMaxProtocolResponseBytes, false},
    {"NotModifiedFails", [](LoopbackHttpServer& s) { s.route("/same", HttpReply::text(304, "")); },
     "/same", false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"NotFoundFails",
     [](LoopbackHttpServer& s) { s.route("/missing", HttpReply::text(404, "error page")); },
     "/missing", false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"ServerErrorFails",
     [](LoopbackHttpServer& s) { s.route("/broken", HttpReply::text(500, "error page")); },
     "/broken", true, 1, 10, NetMan::kMaxProtocolResponseBytes, false},
    {"GzipBodyArrivesDecoded",
     [](LoopbackHttpServer& s) { s.route("/gz", HttpReply::gzipped(std::string(5000, 'g'))); },
     "/gz", false, 0, 10, NetMan::kMaxDownloadBytes, true, std::string(5000, 'g')},
    {"DeflateBodyArrivesDecoded",
     [](LoopbackHttpServer& s) { s.route("/z", HttpReply::deflated("deflated text")); }, "/z",
     false, 0, 10, NetMan::kMaxDownloadBytes, true, "deflated text"},
    {"PostBodyWithZeroBytesIsSentWhole", [](LoopbackHttpServer& s) { s.route("/echo", echo); },
     "/echo", true, 1, 10, NetMan::kMaxProtocolResponseBytes, true, "", false, true},
    {"LargePostBodyIsSentWhole", [](LoopbackHttpServer& s) { s.route("/echo", echo); }, "/echo",
     true, 1, 10, NetMan::kMaxProtocolResponseBytes, true, "", false, true, 300000},
    {"StallAfterAcceptFailsAtTheTimeLimit",
     [](LoopbackHttpServer& s) {
         // Nothing ever answers, so the row's timeout of 1 is what ends the transfer instead of
         // the usual 10.
         HttpReply stall;
         stall.delivery = HttpReply::Delivery::Stall;
         s.route("/stall", stall);
     },
     "/stall", true, 1, 1, NetMan::kMaxProtocolResponseBytes, false},
    {"TrickleFailsAtTheTimeLimit",
     [](LoopbackHttpServer& s) {
         // Unlike in the stall, data keeps arriving, so the limit has to cover the transfer as a
         // whole and not just silence on the connection.
         HttpReply trickle = HttpReply::text(200, "one byte a second");
         trickle.delivery = HttpReply::Delivery::Trickle;
         s.route("/trickle", trickle);
     },
     "/trickle", false, 0, 1, NetMan::kMaxDownloadBytes, false},
    {"ConnectionCutShortFails",
     [](LoopbackHttpServer& s) {
         // The part that did arrive must not be delivered: a failing row expects an empty
         // response.
         HttpReply cut = HttpReply::text(200, std::string(4000, 'c'));
         cut.delivery = HttpReply::Delivery::Truncate;
         s.route("/cut", cut);
     },
     "/cut", false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"CorruptGzipStreamFails",
     [](LoopbackHttpServer& s) {
         HttpReply corrupt = HttpReply::gzipped(std::string(20000, 'x'));
         // XOR with a nonzero value is certain to change the byte. The length stays the same, so
         // the damage shows only when the stream is decoded.
         corrupt.body[corrupt.body.size() / 2] ^= 0x55;
         s.route("/gz-bad", corrupt);
     },
     "/gz-bad", false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"RawDeflateBodyArrivesDecoded",
     [](LoopbackHttpServer& s) {
         HttpReply raw = HttpReply::deflated("raw deflate");
         // The zlib wrapper is a 2-byte header and a 4-byte checksum at the end. A 20-byte body
         // would keep the 14 bytes at offsets 2 to 15, the bare deflate data.
         raw.body = raw.body.substr(2, raw.body.size() - 6);  // without the zlib wrapper
         s.route("/raw", raw);
     },
     "/raw", false, 0, 10, NetMan::kMaxDownloadBytes, true, "raw deflate"},
    {"EncodingNotAskedForFails",
     [](LoopbackHttpServer& s) {
         HttpReply brotli = HttpReply::text(200, "not really brotli");
         // The request offers only deflate and gzip. Passing this body on as it came would hand
         // the caller bytes still marked as encoded, so the row expects a failure.
         brotli.headers.emplace_back("Content-Encoding", "br");
         s.route("/br", brotli);
     },
     "/br", false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"TruncatedGzipStreamFails",
     [](LoopbackHttpServer& s) {
         HttpReply truncated = HttpReply::gzipped(std::string(20000, 't') + "tail");
         // The cut is made after compression, so the HTTP body is complete by its announced length
         // and only the decoder can notice that the gzip stream stops early.
         truncated.body = halfOf(truncated.body);  // announced and sent as this length
         s.route("/gz-cut", truncated);
     },
     "/gz-cut", false, 0, 10, NetMan::kMaxDownloadBytes, false},
    {"ProtocolAnswerOverItsBoundFails",
     [](LoopbackHttpServer& s) {
         // One byte past the bound; the next row sends exactly the bound and succeeds, so together
         // they pin the limit as inclusive.
         s.route("/big",
                 HttpReply::text(200, std::string(NetMan::kMaxProtocolResponseBytes + 1, 'b')));
     },
     "/big", true, 1, 10, NetMan::kMaxProtocolResponseBytes, false},
    {"ProtocolAnswerAtItsBoundArrives",
     [](LoopbackHttpServer& s) {
         s.route("/big", HttpReply::text(200, std::string(NetMan::kMaxProtocolResponseBytes, 'b')));
     },
     "/big", true, 1, 10, NetMan::kMaxProtocolResponseBytes, true,
     std::string(NetMan::kMaxProtocolResponseBytes, 'b')},
    {"GzipAnswerDecodingPastItsBoundFails",
     [](LoopbackHttpServer& s) {
         // A run of zeros this long compresses to far less than the bound, so the row fails only
         // if the limit counts decoded bytes and not those received.
         s.route("/bomb",
                 HttpReply::gzipped(std::string(4 * NetMan::kMaxProtocolResponseBytes, 0)));
     },
     "/bomb", true, 1, 10, NetMan::kMaxProtocolResponseBytes, false},
    {"DownloadOverItsExpectedSizeFails",
     [](LoopbackHttpServer& s) { s.route("/file", HttpReply::text(200, std::string(1001, 'f'))); },
     "/file", false, 0, 10, 1000, false},
    {"DownloadOfItsExpectedSizeArrives",
     [](LoopbackHttpServer& s) { s.route("/file", HttpReply::text(200, std::string(1000, 'f'))); },
     "/file", false, 0, 10, 1000, true, std::string(1000, 'f')},
    {"RefusedConnectionFails", [](LoopbackHttpServer&) {},
     "http://127.0.0.1:" + std::to_string(refusedPort()) + "/", false, 0, 10,
     NetMan::kMaxDownloadBytes, false},
    {"QueueIndexAboveTheLastFailsOnTheCallingThread",
     [](LoopbackHttpServer& s) { s.route("/ok", HttpReply::text(200, "hello")); }, "/ok", false, 4,
     10, NetMan::kMaxDownloadBytes, false, "", true},
    {"NegativeQueueIndexFailsOnTheCallingThread",
     [](LoopbackHttpServer& s) { s.route("/echo", echo); }, "/echo", true, -1, 10,
     NetMan::kMaxProtocolResponseBytes, false, "", true},
};

// Rows print as their name in test listings.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class HttpTransportTest : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        // Needed by GET rows too, since the test encodes a message for every row and asserts that
        // this works.
        protocol_fixtures::installTestKeys();
        ASSERT_TRUE(pool_.init());
    }

    LoopbackHttpServer server_;
    // Declared after the server and so destroyed before it: the pool never outlives the server its
    // requests go to.
    NetMan pool_;
};

// Runs one row from both ends: first what the caller and the handler saw, then what the server
// received. The request count may reach 11, which leaves room for the first request and ten
// redirects.
TEST_P(HttpTransportTest, RequestEndsAsExpected) {
    const Row& row = GetParam();
    row.serve(server_);
    // `rfind("http", 0) == 0` tests for a prefix. The refused-port row brings its own full URL; a
    // path such as "/ok" is completed with this server's address.
    const std::string url = row.path.rfind("http", 0) == 0 ? row.path : server_.url(row.path);
    RecordingHandler handler;
    const protocol_fixtures::Question message(std::string(row.postTextLength, 'q'));
    std::string wire;
    // This copy is later compared with the body the server received, so encoding the same message
    // twice has to give the same bytes. A random or time-dependent part in the encoding would
    // break the POST rows.
    ASSERT_TRUE(static_cast<const Protocol&>(message).encode(wire));
    ASSERT_NE(wire.find('\0'), std::string::npos) << "the body should hold a zero byte";

    const bool queued =
        row.isPost
            ? pool_.post(url, &message, &handler, row.timeout, row.queueIndex, row.maxBodyBytes)
            : pool_.get(url, &handler, row.timeout, row.queueIndex, row.maxBodyBytes);
    // True means only that the request was queued. A transfer that later fails, such as a 404,
    // still returns true here and reports its failure through the handler.
    EXPECT_EQ(queued, !row.failsOnCallingThread);
    const auto outcomes = handler.waitForOutcomes(1);

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].url, url);
    EXPECT_EQ(outcomes[0].succeeded, row.succeeds);
    // A failure delivers no body even when the server sent an error page. An echo row expects the
    // encoded message, and other successes the row's own text.
    const std::string expected = !row.succeeds ? "" : row.echoes ? wire : row.body;
    // Compared inside EXPECT_TRUE so that a mismatch prints two sizes instead of large or binary
    // bodies.
    EXPECT_TRUE(outcomes[0].response == expected)
        << outcomes[0].response.size() << " bytes arrived, " << expected.size() << " expected";
    EXPECT_EQ(outcomes[0].thread == std::this_thread::get_id(), row.failsOnCallingThread);
    // The start callback belongs to requests a worker takes up, so one refused for its queue index
    // has none.
    EXPECT_EQ(handler.started().size(), row.failsOnCallingThread ? 0u : 1u);
    // A redirect loop stops at the cap instead of running to the time limit.
    EXPECT_LE(server_.requestCount(), 11u);
    // Every connection made was an HTTP request: none led anywhere else.
    EXPECT_EQ(server_.connectionCount(), server_.requestCount());
    // Covers each hop of a redirect. The redirect rows are all GETs, so every hop should show the
    // row's method. The loop is empty for the refused port and the bad queue indices.
    for (const HttpRequest& request : server_.requests()) {
        // Header names are looked up in lower case, and `at` throws when one is absent, which
        // fails the test.
        EXPECT_EQ(request.headers.at("accept-encoding"), "deflate,gzip");
        EXPECT_EQ(request.method, row.isPost ? "POST" : "GET");
        if (row.isPost) {
            EXPECT_EQ(request.body, wire);
            EXPECT_EQ(request.headers.at("content-type"), "application/x-www-form-urlencoded");
        }
    }
}

// The row name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Http, HttpTransportTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// Every transfer has the 10 s to connect that docs/features.md gives, unless a test shortens it.
TEST(HttpClientLimits, ConnectTimeOutIsTenSeconds) {
    // This holds only if no earlier test in the same program has left a shortened limit in place.
    EXPECT_EQ(HttpClient::connectTimeoutSeconds(), 10);
}

}  // namespace
