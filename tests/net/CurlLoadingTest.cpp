// libcurl is opened by the first transfer, not at start: a process that makes no request
// never loads it. Its own program, so no other test has loaded the library before.
#include "httpserver/LoopbackHttpServer.h"
#include "net/HttpClient.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

bool curlIsLoaded() {
    for (const char* name : {"libcurl.so.4", "libcurl.so"}) {
        if (void* library = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(library);
            return true;
        }
    }
    return false;
}

TEST(CurlLoading, TheFirstTransferOpensTheLibraryAndWorksThroughIt) {
    EXPECT_FALSE(curlIsLoaded()) << "loaded before any request";
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listening()) << server.listenError();
    server.route("/hello", HttpReply::text(200, "hello"));
    std::string body;
    EXPECT_TRUE(
        HttpClient::get("http://127.0.0.1:" + std::to_string(server.port()) + "/hello", body, 5));
    EXPECT_EQ(body, "hello");
    EXPECT_TRUE(curlIsLoaded());
}

}  // namespace
