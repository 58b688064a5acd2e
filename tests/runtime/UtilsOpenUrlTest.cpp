// Links from servers reach the host only when they are web pages: http and https URLs
// (any case of the scheme) are passed on unchanged, every other scheme is refused.
#include "platform/JniHelpers.h"
#include "platform/OffVmHost.h"
#include "runtime/Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class OpenedUrls : public OffVmHost {
public:
    HostAnswer call(const HostCall& call) override {
        if (call.methodName == "openURL" && !call.arguments.empty()) {
            opened.push_back(call.arguments[0]);
        }
        return HostAnswer::done();
    }
    std::vector<std::string> opened;
};

TEST(UtilsOpenUrlTest, OnlyHttpAndHttpsUrlsReachTheHost) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"http://example.org/offer", true},
        {"https://example.org/a?b=c", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"file:///data/data/app/databases/data.db", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"reelfox://gift", false},
        {"http:example.org", false},
        {"https://", false},
        {"//example.org/no-scheme", false},
        {"", false},
    };
    OpenedUrls host;
    JniHelpers::setOffVmHost(&host);
    for (const Case& c : cases) {
        host.opened.clear();
        Utils::openURL(c.url);
        EXPECT_EQ(host.opened,
                  c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.url;
    }
    JniHelpers::setOffVmHost(nullptr);
}

}  // namespace
