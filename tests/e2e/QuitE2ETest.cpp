// Quitting never waits for the network: the real headless host started with --framework
// against a server on loopback that stalls every answer (a protocol request and a
// download both waiting) or trickles it just fast enough to pass the low-speed check, is
// told to quit while those transfers are in flight, and ends promptly with status 0
// instead of after the transfers' time limits (15 s, 300 s, or the trickle's end).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "HostProcess.h"
#include "httpserver/LoopbackHttpServer.h"
#include "runtime/DeploymentSettings.h"
#include "support/TempDir.h"

namespace {

struct Case {
    const char* name;
    HttpReply reply;
};

HttpReply stalled() {
    HttpReply reply;
    reply.delivery = HttpReply::Delivery::Stall;
    return reply;
}

// About 1.1 KB a second: a megabyte would take a quarter of an hour.
HttpReply trickled() {
    HttpReply reply = HttpReply::text(200, std::string(size_t{1} << 20, 't'));
    reply.delivery = HttpReply::Delivery::Trickle;
    reply.trickleIntervalMs = 1;
    return reply;
}

std::string deploymentFor(const std::string& host) {
    std::string servers;
    for (const char* name :
         {"resource", "php", "social", "tournament", "blackjack", "holdem", "bingo"}) {
        servers += std::string(servers.empty() ? "" : ", ") + "\"" + name + "\": \"" + host + "\"";
    }
    return "{\"servers\": {" + servers +
           "}, \"keys\": {\"request\": \"quit-e2e:request-key:28chars\", \"response\": "
           "\"quit-e2e:response-key:29chars\"}, \"application\": {\"packageName\": "
           "\"com.example.wordsearch\", \"iconUrl\": \"http://" +
           host + "/icon.png\"}}";
}

TEST(QuitE2ETest, QuitCancelsTransfersInFlightAndTheHostEndsAtOnce) {
    const Case cases[] = {{"every answer stalled", stalled()},
                          {"every answer trickled", trickled()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        LoopbackHttpServer server;
        ASSERT_TRUE(server.listening()) << server.listenError();
        server.routePrefix("/", [&c](const HttpRequest&) { return c.reply; });
        const std::string deployment = temp / "deployment.json";
        std::ofstream(deployment) << deploymentFor("127.0.0.1:" + std::to_string(server.port()));
        setenv(DeploymentSettings::kEnvironmentVariable, deployment.c_str(), 1);

        e2etest::HostProcess host;
        ASSERT_TRUE(host.start(WORDSEARCH_HEADLESS_HOST,
                               {"--stdin", "--framework", "--data-dir", temp / "data"}));
        // Half a second of frames starts the services: the request API and the update.
        ASSERT_EQ(host.ask("frames 60"), "ok");
        // The update asks for its version once the cache clean-up is through, a few frames
        // later.
        for (int i = 0; i < 500 && server.requestCount() < 2; ++i) {
            ASSERT_EQ(host.ask("frames 1"), "ok");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GE(server.requestCount(), 2u) << "the protocol request and the download";

        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(host.ask("quit"), "ok");
        // Bounded well below every transfer's own limit, so a host that waits for them
        // fails here rather than hanging the suite.
        EXPECT_EQ(host.finish(10), 0);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        std::printf("%s: the host ended %.3f s after quit\n", c.name, seconds);
        unsetenv(DeploymentSettings::kEnvironmentVariable);
    }
}

}  // namespace
