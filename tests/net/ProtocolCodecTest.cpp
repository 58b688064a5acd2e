// The protocol codec and its registries: requests scrambled under the request key as
// styled JSON, responses unscrambled under the response key and rebuilt as their
// registered class, and every kind of unusable response decoding to null.
#include "net/Processor.h"
#include "net/Protocol.h"
#include "net/ProtocolFixtures.h"
#include "net/ProtocolManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace protocol_fixtures;

namespace {

// Fixture that starts every test with both test keys installed and Answer registered for type 901;
// Question's type 900 gets no factory. The registry and the deployment settings outlive a test, so
// TearDown has to undo whatever SetUp put there or the next test would inherit it.
class ProtocolCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        installTestKeys();
        ProtocolManager::getInstance()->registerProtocol(kAnswerType, &makeProtocol<Answer>);
    }
    void TearDown() override {
        ProtocolManager::getInstance()->registerProtocol(kAnswerType, nullptr);
        DeploymentSettings::install(DeploymentSettings());
    }

    // Protocol::decode hands back a raw pointer that the caller owns, so it is wrapped at once and
    // freed even when an assertion ends the test early.
    static std::unique_ptr<Protocol> decodeText(const std::string& jsonText) {
        return std::unique_ptr<Protocol>(Protocol::decode(serverScrambled(jsonText)));
    }
};

TEST_F(ProtocolCodecTest, EncodedMessageIsStyledJsonUnderTheRequestKey) {
    const Question question("where?");
    // Question declares its own encode(JsonStream&), which hides the overload that fills a string,
    // so that one has to be called through a reference to the base class.
    const Protocol& message = question;
    std::string wire;
    ASSERT_TRUE(message.encode(wire));

    const std::string text = serverUnscrambled(wire);
    // The members come out sorted by name, "text" before "type", although Question::encode runs
    // the base class's encode before it pushes its own field.
    EXPECT_EQ(text, "{\n\t\"text\" : \"where?\",\n\t\"type\" : 900\n}\n");
    Json::Value parsed;
    ASSERT_TRUE(parseJsonText(text, parsed));
    EXPECT_EQ(parsed["type"].asInt(), kQuestionType);
    EXPECT_EQ(parsed["text"].asString(), "where?");
    EXPECT_EQ(parsed.size(), 2u);
    // The same message scrambles the same way every time: the key stream starts afresh.
    std::string again;
    ASSERT_TRUE(message.encode(again));
    EXPECT_EQ(again, wire);
}

TEST_F(ProtocolCodecTest, ResponseDecodesAsItsRegisteredClass) {
    std::unique_ptr<Protocol> decoded =
        decodeText("{\"type\": 901, \"text\": \"here\", \"number\": 7}");
    ASSERT_NE(decoded, nullptr);
    // The registered factory alone decides the class, so the dynamic_cast shows that type 901 led
    // to makeProtocol<Answer>.
    auto* answer = dynamic_cast<Answer*>(decoded.get());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->type, kAnswerType);
    EXPECT_EQ(answer->text, "here");
    EXPECT_EQ(answer->number, 7);
}

TEST_F(ProtocolCodecTest, ResponseWithoutTypeIsTypeZero) {
    // Type 0 has a factory only around the decode. It is withdrawn before the first assertion, so
    // a failing ASSERT can't leave it registered for later tests.
    ProtocolManager::getInstance()->registerProtocol(0, &makeProtocol<Answer>);
    std::unique_ptr<Protocol> decoded = decodeText("{\"text\": \"untyped\"}");
    ProtocolManager::getInstance()->registerProtocol(0, nullptr);
    ASSERT_NE(decoded, nullptr);
    // Answer's constructor sets 901, so a 0 here can only have been written by decoding.
    EXPECT_EQ(decoded->type, 0);
    EXPECT_EQ(static_cast<Answer*>(decoded.get())->text, "untyped");
}

TEST_F(ProtocolCodecTest, RealAndBooleanTypesNameTheirInteger) {
    // A boolean true reads as 1, so that type needs a factory here; 901.9 loses its fraction and
    // finds the factory of 901 that SetUp registered.
    ProtocolManager::getInstance()->registerProtocol(1, &makeProtocol<Answer>);
    std::unique_ptr<Protocol> real = decodeText("{\"type\": 901.9}");
    std::unique_ptr<Protocol> boolean = decodeText("{\"type\": true}");
    ProtocolManager::getInstance()->registerProtocol(1, nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->type, kAnswerType);
    ASSERT_NE(boolean, nullptr);
    EXPECT_EQ(boolean->type, 1);
}

struct UnusableResponse {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores only.
    const char* name;
    std::string body;  // as it arrives over HTTP
};

// Builds that many arrays inside each other: nested(2) is "[[]]".
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

class UnusableResponseTest : public ProtocolCodecTest,
                             public ::testing::WithParamInterface<UnusableResponse> {};

TEST_P(UnusableResponseTest, DecodesToNull) {
    const std::string& body = GetParam().body;
    EXPECT_EQ(Protocol::decode(body), nullptr);
    // The length is passed along because scrambled bytes may include a zero, which would cut short
    // a body read as a C string.
    EXPECT_EQ(Protocol::decode(body.data(), static_cast<int>(body.size())), nullptr);
}

// These bodies are built before SetUp runs, which works because the scrambling uses the key
// constants and not the installed settings. TypeBeyond32Bits is 4294968197, which is 2^32 + 901:
// cut to 32 bits it would pass for the registered 901. FieldOfTheWrongKind has a registered type
// and fails only when Answer reads its number. NestedFarTooDeep must be refused without recursing
// 200000 levels down the stack.
INSTANTIATE_TEST_SUITE_P(
    Codec, UnusableResponseTest,
    ::testing::Values(
        UnusableResponse{"EmptyBody", ""},
        UnusableResponse{"UnderTheRequestKey",
                         rc4(kRequestKey, "{\"type\": 901, \"text\": \"x\"}")},
        UnusableResponse{"NotScrambled", "{\"type\": 901}"},
        UnusableResponse{"MalformedJson", serverScrambled("{\"type\": 901,")},
        UnusableResponse{"Array", serverScrambled("[901, \"text\"]")},
        UnusableResponse{"Number", serverScrambled("901")},
        UnusableResponse{"StringType", serverScrambled("{\"type\": \"901\"}")},
        UnusableResponse{"NullType", serverScrambled("{\"type\": null}")},
        UnusableResponse{"TypeBeyond32Bits", serverScrambled("{\"type\": 4294968197}")},
        UnusableResponse{"UnregisteredType", serverScrambled("{\"type\": 902}")},
        UnusableResponse{"FieldOfTheWrongKind",
                         serverScrambled("{\"type\": 901, \"number\": \"seven\"}")},
        UnusableResponse{"NestedTooDeep",
                         serverScrambled("{\"type\": 901, \"deep\": " +
                                         nested(Protocol::kMaxDecodeDepth + 1) + "}")},
        UnusableResponse{"NestedFarTooDeep", serverScrambled(nested(200000))}),
    [](const ::testing::TestParamInfo<UnusableResponse>& info) { return info.param.name; });

TEST_F(ProtocolCodecTest, ModeratelyNestedMembersStillDecode) {
    // The enclosing object adds one level, so the text is kMaxDecodeDepth - 1 deep, just under the
    // limit. The "text" member comes after the deep one, to show that reading went on past it.
    const std::string text = "{\"type\": 901, \"deep\": " + nested(Protocol::kMaxDecodeDepth - 2) +
                             ", \"text\": \"ok\"}";
    std::unique_ptr<Protocol> decoded = decodeText(text);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(static_cast<Answer*>(decoded.get())->text, "ok");
}

TEST_F(ProtocolCodecTest, WithoutKeysNothingEncodesOrDecodes) {
    const std::string response = serverScrambled("{\"type\": 901}");
    // Default settings replace the test keys. The response above would decode under those keys, so
    // the missing key is the only reason for the null below.
    DeploymentSettings::install(DeploymentSettings());
    std::string wire = "left over";
    const Question question("q");
    EXPECT_FALSE(static_cast<const Protocol&>(question).encode(wire));
    // A failed encode empties the string, so a caller that ignores the result can't send what an
    // earlier use left in it.
    EXPECT_TRUE(wire.empty());
    EXPECT_EQ(Protocol::decode(response), nullptr);
}

// Differs from makeProtocol<Answer> both in its address and in the class it makes, so the test can
// tell which registration won.
std::unique_ptr<Protocol> makeQuestion() {
    return std::make_unique<Question>("made by the second factory");
}

TEST_F(ProtocolCodecTest, SecondRegistrationOfATypeReplacesTheFirst) {
    // Constructing a ProtocolRegister is what registers the factory. TearDown withdraws type 901
    // afterwards, whichever factory holds it by then.
    ProtocolRegister first(kAnswerType, &makeProtocol<Answer>);
    ProtocolRegister second(kAnswerType, &makeQuestion);
    EXPECT_EQ(ProtocolManager::getInstance()->getProtocl(kAnswerType), &makeQuestion);
    std::unique_ptr<Protocol> created = Protocol::create(kAnswerType);
    ASSERT_NE(dynamic_cast<Question*>(created.get()), nullptr);
    EXPECT_EQ(Protocol::create(903), nullptr);
}

class CountingProcessor : public Processor {
public:
    // Does nothing, since the test compares only the addresses of the processors and never runs
    // them.
    void process(Protocol*) const override {}
};

TEST_F(ProtocolCodecTest, ProcessorRegistrationReplacesAndLooksUpByType) {
    // Static, because the registry keeps plain pointers and an assertion that ends the test early
    // must not leave them dangling.
    static const CountingProcessor firstProcessor;
    static const CountingProcessor secondProcessor;
    ProcessorRegister first(kAnswerType, &firstProcessor);
    EXPECT_EQ(Processor::getProcessor(kAnswerType), &firstProcessor);
    ProcessorRegister second(kAnswerType, &secondProcessor);
    EXPECT_EQ(Processor::getProcessor(kAnswerType), &secondProcessor);
    EXPECT_EQ(Processor::getProcessor(kQuestionType), nullptr);
    // The fixture's TearDown clears only the protocol registry, so the test has to take its
    // processor out itself.
    ProcessorManager::getInstance()->registerProcessor(kAnswerType, nullptr);
    EXPECT_EQ(Processor::getProcessor(kAnswerType), nullptr);
}

}  // namespace
