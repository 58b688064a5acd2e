// Reading and validating the deployment settings file, and where it is looked for.
#include "runtime/DeploymentSettings.h"
#include "support/TempDir.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

// Checks how a deployment settings file is read, which values are refused, and which of several
// files is used. The plain tests feed text or paths to parse and loadFile and look at the returned
// struct and error string. Refusals are made by damaging a valid template one field at a time. The
// lookup tests go through reload and the process-wide current settings instead, so their fixture
// redirects the environment variable and the writable directory, then reloads once both are put
// back.
const std::string kTemplatePath =
    std::string(WORDSEARCH_SOURCE_DIR) + "/config/deployment.template.json";

// Reads the file again on every call, so a test may damage its copy without affecting the next
// one. The jsoncpp stream operator throws on text it cannot parse, so a broken template fails the
// calling test at once.
Json::Value templateJson() {
    std::ifstream in(kTemplatePath);
    Json::Value root;
    in >> root;
    return root;
}

// Turns an edited value back into text, because parse takes the file's content and not a
// Json::Value.
std::string text(const Json::Value& value) {
    return Json::writeString(Json::StreamWriterBuilder(), value);
}

void writeRaw(const std::string& path, const std::string& data) {
    // An ofstream does not create directories, so without this the write into config/ would fail
    // silently.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when a test calls reload.
    std::ofstream(path, std::ios::binary) << data;
}

TEST(DeploymentSettingsTest, TemplateAndPackagedCopyParseToTheSameValues) {
    DeploymentSettings fromTemplate, packaged;
    std::string error;
    // ASSERT rather than EXPECT: the comparisons below mean nothing if either file failed to load.
    ASSERT_TRUE(DeploymentSettings::loadFile(kTemplatePath, fromTemplate, error)) << error;
    ASSERT_TRUE(DeploymentSettings::loadFile(
        std::string(WORDSEARCH_ASSETS_DIR) + "/config/deployment.json", packaged, error))
        << error;
    // Pins the key lengths in the template. A template key of another length has to be changed
    // together with these numbers.
    EXPECT_EQ(fromTemplate.requestKey.size(), 28u);
    EXPECT_EQ(fromTemplate.responseKey.size(), 29u);
    EXPECT_FALSE(fromTemplate.resourceHost.empty());
    // Compares the packaged copy with the template field by field, so editing one of these values
    // in one file alone fails here.
    EXPECT_EQ(packaged.requestKey, fromTemplate.requestKey);
    EXPECT_EQ(packaged.responseKey, fromTemplate.responseKey);
    EXPECT_EQ(packaged.phpHost, fromTemplate.phpHost);
    EXPECT_EQ(packaged.packageName, fromTemplate.packageName);
    EXPECT_EQ(packaged.iconUrl, fromTemplate.iconUrl);
}

TEST(DeploymentSettingsTest, HostsMayNameTheirOwnPort) {
    Json::Value value = templateJson();
    value["servers"]["php"] = "127.0.0.1:8765";
    // 65535 is the highest port number and must pass; the refusal table below has 65536, one above
    // it. The port stays part of the host string and is not split off.
    value["servers"]["resource"] = "localhost:65535";
    DeploymentSettings out;
    std::string error;
    ASSERT_TRUE(DeploymentSettings::parse(text(value), out, error)) << error;
    EXPECT_EQ(out.phpHost, "127.0.0.1:8765");
    EXPECT_EQ(out.resourceHost, "localhost:65535");
}

// Table-driven: a row names the fault, applies it to a valid template and gives the JSON path the
// error must contain. A refused parse must also leave the caller's struct as it was.
TEST(DeploymentSettingsTest, InvalidFilesAreRejectedNamingTheFault) {
    struct Case {
        const char* what;
        // Edits the parsed template in place before it is turned back into text.
        std::function<void(Json::Value&)> change;
        const char* errorMentions;
    };
    // The port rows surround the accepted form: 0 and 65536 lie just outside the range, while
    // "80a", an empty port and "81:82" are not one plain number. Removing the whole keys section
    // is reported as keys.request, a field inside it, not as the section.
    const Case cases[] = {
        {"missing host", [](Json::Value& v) { v["servers"].removeMember("php"); }, "servers.php"},
        {"host with scheme",
         [](Json::Value& v) { v["servers"]["resource"] = "http://res.example"; },
         "servers.resource"},
        {"host with path", [](Json::Value& v) { v["servers"]["bingo"] = "bingo.example/x"; },
         "servers.bingo"},
        {"port zero", [](Json::Value& v) { v["servers"]["holdem"] = "holdem.example:0"; },
         "servers.holdem"},
        {"port past 65535", [](Json::Value& v) { v["servers"]["php"] = "127.0.0.1:65536"; },
         "servers.php"},
        {"port not a number", [](Json::Value& v) { v["servers"]["php"] = "127.0.0.1:80a"; },
         "servers.php"},
        {"colon without port", [](Json::Value& v) { v["servers"]["php"] = "127.0.0.1:"; },
         "servers.php"},
        {"two ports", [](Json::Value& v) { v["servers"]["resource"] = "res.example:81:82"; },
         "servers.resource"},
        {"port without host", [](Json::Value& v) { v["servers"]["resource"] = ":8080"; },
         "servers.resource"},
        {"host not a string", [](Json::Value& v) { v["servers"]["social"] = 7; }, "servers.social"},
        {"key with control byte", [](Json::Value& v) { v["keys"]["request"] = "abc\ndef"; },
         "keys.request"},
        {"empty key", [](Json::Value& v) { v["keys"]["response"] = ""; }, "keys.response"},
        {"package escaping its directory",
         [](Json::Value& v) { v["application"]["packageName"] = "../../etc"; },
         "application.packageName"},
        {"package with slash",
         [](Json::Value& v) { v["application"]["packageName"] = "com/example"; },
         "application.packageName"},
        {"icon not http", [](Json::Value& v) { v["application"]["iconUrl"] = "file:///icon.png"; },
         "application.iconUrl"},
        {"missing section", [](Json::Value& v) { v.removeMember("keys"); }, "keys.request"},
    };
    for (const Case& c : cases) {
        // Starting from a fresh template leaves one fault per row, so the error cannot come from
        // an earlier row's change.
        Json::Value value = templateJson();
        c.change(value);
        DeploymentSettings out;
        // A marker value: had parse written fields into the output before finding the fault, this
        // one would be overwritten.
        out.phpHost = "untouched";
        std::string error;
        EXPECT_FALSE(DeploymentSettings::parse(text(value), out, error)) << c.what;
        // Looks for the field's path anywhere in the message, so the wording around it may change
        // freely.
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(out.phpHost, "untouched") << c.what;
    }
    DeploymentSettings out;
    std::string error;
    EXPECT_FALSE(DeploymentSettings::parse("{ not json", out, error));
    // This is valid JSON, but the root is an array where an object is needed, so it has to be
    // refused by a check other than the syntax check.
    EXPECT_FALSE(DeploymentSettings::parse("[1, 2]", out, error));
    // Nested past the reader's limit: a parse failure, not an exception that ends the launch.
    EXPECT_FALSE(DeploymentSettings::parse("{\"servers\": " + std::string(1001, '['), out, error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    EXPECT_FALSE(DeploymentSettings::loadFile("/no/such/deployment.json", out, error));
}

// Lookup order: the environment's path, else the writable directory's copy, else the
// packaged one.
class DeploymentLookupTest : public ::testing::Test {
protected:
    // Saves the writable path before replacing it, since FileUtils is shared by the whole process.
    // The variable is cleared so that a value from the developer's shell cannot decide the
    // outcome.
    void SetUp() override {
        files = engine::FileUtils::getInstance();
        oldWritable = files->getWritablePath();
        files->setWritablePath(tmp.path() + "/");
        files->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
        unsetenv(DeploymentSettings::kEnvironmentVariable);
    }
    // The order matters: reload comes last so that it sees neither the test's variable nor its
    // temporary directory, and later tests do not inherit this test's settings.
    void TearDown() override {
        unsetenv(DeploymentSettings::kEnvironmentVariable);
        files->setWritablePath(oldWritable);
        DeploymentSettings::reload();
    }
    // Changes the php host alone, which lets a test tell by that one value which file was loaded.
    std::string variantWithPhpHost(const char* host) {
        Json::Value value = templateJson();
        value["servers"]["php"] = host;
        return text(value);
    }

    TempDir tmp;
    engine::FileUtils* files = nullptr;
    std::string oldWritable;
};

TEST_F(DeploymentLookupTest, PackagedCopyIsUsedWhenNothingOverridesIt) {
    ASSERT_TRUE(DeploymentSettings::reload());
    EXPECT_TRUE(DeploymentSettings::isLoaded());
    EXPECT_EQ(DeploymentSettings::current().phpHost, templateJson()["servers"]["php"].asString());
}

TEST_F(DeploymentLookupTest, WritableDirectoryCopyOverridesThePackagedOne) {
    // The same relative path as in the assets directory, but under the writable root set in SetUp.
    writeRaw(tmp / "config/deployment.json", variantWithPhpHost("override.example"));
    ASSERT_TRUE(DeploymentSettings::reload());
    EXPECT_EQ(DeploymentSettings::current().phpHost, "override.example");
}

TEST_F(DeploymentLookupTest, EnvironmentPathWinsAndABadOneLeavesEverythingEmpty) {
    // Both candidates exist with different hosts, so reading env.example shows precedence and not
    // merely that one file was found.
    writeRaw(tmp / "config/deployment.json", variantWithPhpHost("override.example"));
    writeRaw(tmp / "elsewhere.json", variantWithPhpHost("env.example"));
    setenv(DeploymentSettings::kEnvironmentVariable, (tmp / "elsewhere.json").c_str(), 1);
    ASSERT_TRUE(DeploymentSettings::reload());
    EXPECT_EQ(DeploymentSettings::current().phpHost, "env.example");

    // Taken after a successful load, so the comparison at the end measures the failed reload
    // alone.
    const uint64_t before = DeploymentSettings::generation();
    // Points to a file that was never written, while the writable and packaged copies are still
    // there. The lookup must not fall back to them: a path that is given but unusable is a
    // failure.
    setenv(DeploymentSettings::kEnvironmentVariable, (tmp / "missing.json").c_str(), 1);
    EXPECT_FALSE(DeploymentSettings::reload());
    EXPECT_FALSE(DeploymentSettings::isLoaded());
    // The values of the previous successful load must be gone, not kept as a fallback.
    EXPECT_EQ(DeploymentSettings::current().phpHost, "");
    EXPECT_EQ(DeploymentSettings::current().requestKey, "");
    // The generation grows on a failed reload too, so code that compares generations also notices
    // that the settings became empty.
    EXPECT_GT(DeploymentSettings::generation(), before);
}

}  // namespace
