// The remote image node against the loopback resource server: the picture (PNG, JPEG, TIFF
// or WebP) takes the placeholder's place, a second node for the URL needs no request,
// failures show the failure node (or keep the placeholder), and a node destroyed
// mid-download is not called.
#include "resources/ImageLoader.h"
#include "resources/ResourceFixture.h"
#include "support/PictureFormats.h"

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

namespace {

// Runs image nodes through a whole download and looks at which child they end up with. The fixture
// puts small pictures and one undecodable body on the server, show() builds a node, loads it and
// waits for the loaders to finish, and the tests then inspect parents, textures and request
// counts. The texture cache is shared by the whole process, so it is emptied after each test. This
// counter is global because the last test must read it after its node is gone.
int g_spritesShown = 0;

// Counts the sprites its base hands to the hook.
class CountingImageLoader : public ImageLoader {
public:
    static CountingImageLoader* create(const std::string& url, engine::Node* placeholder,
                                       engine::Node* failNode) {
        return engine::createAutoreleased<CountingImageLoader>(
            [&](CountingImageLoader& node) { return node.init(url, placeholder, failNode); });
    }
    // Stands in for the base's hook, so the sprite can be examined after the load has ended.
    void onLoadSprite(engine::Sprite* sprite) override {
        ++g_spritesShown;
        lastSprite = sprite;
    }
    // A plain pointer that keeps nothing alive; read it only while the node that holds the sprite
    // exists.
    engine::Sprite* lastSprite = nullptr;

private:
    // The constructor is private, so the factory behind create() needs this access to build the
    // node.
    friend class engine::RefFactory;
    CountingImageLoader() = default;
};

class ImageLoaderTest : public ResourceFixture {
protected:
    void SetUp() override {
        // The base goes first, since the lines below use the server_ and temp_ inherited from it.
        ResourceFixture::SetUp();
        g_spritesShown = 0;
        // Width and height differ so that a picture with its sides swapped would fail the size
        // checks.
        engine::Image image(3, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                uint8_t* pixel = image.pixel(x, y);
                pixel[0] = 200, pixel[1] = 40, pixel[2] = 40, pixel[3] = 255;
            }
        }
        ASSERT_TRUE(image.savePngFile(temp_ / "pic.png"));
        ASSERT_TRUE(image.saveJpegFile(temp_ / "pic.jpg", 90));
        server_.put("pics/a.png", read(temp_ / "pic.png"));
        // A JPEG under a name that says PNG: the bytes decide how it is decoded.
        server_.put("pics/photo.png", read(temp_ / "pic.jpg"));
        // This one downloads successfully and fails only at decoding, unlike a missing path, which
        // fails at the request.
        server_.put("pics/text.png", "this is no picture");
        server_.put("pics/a.tiff", test_pictures::tiffBytes(image));
        server_.put("pics/a.webp", test_pictures::webpBytes(image));
    }
    void TearDown() override {
        // Without this a texture left by one test would spare the next one its download and upset
        // the tests that expect zero textures.
        engine::TextureCache::getInstance()->removeAllTextures();
        ResourceFixture::TearDown();
    }

    // The references keep the placeholder and failure node alive after the loader drops them, so a
    // test can still ask for their parent.
    struct Shown {
        engine::RefPtr<CountingImageLoader> node;
        engine::RefPtr<engine::Node> placeholder, failNode;
    };

    // A node for the path, loaded and run until its download ended.
    Shown show(const std::string& path, bool withFailNode) {
        Shown shown;
        shown.placeholder = engine::Node::create();
        if (withFailNode) shown.failNode = engine::Node::create();
        shown.node = CountingImageLoader::create(server_.url(path), shown.placeholder.get(),
                                                 shown.failNode.get());
        shown.node->load();
        // Waits on the count of all live loaders, not on this node's own, so no other download may
        // be held open meanwhile.
        runUntil([] { return URLLoader::liveCount() == 0; });
        return shown;
    }
    static bool isChild(const Shown& shown, engine::Node* child) {
        // A null child counts as not shown, which lets the tests pass an absent failure node.
        return child && child->getParent() == shown.node.get();
    }
};

TEST_F(ImageLoaderTest, PictureTakesThePlaceholdersPlace) {
    for (const char* path : {"pics/a.png", "pics/photo.png", "pics/a.tiff", "pics/a.webp"}) {
        for (const bool withFailNode : {false, true}) {
            // Both passes use the same URL; with the texture still cached, the second would not
            // download and decode again.
            engine::TextureCache::getInstance()->removeAllTextures();
            const Shown shown = show(path, withFailNode);
            ASSERT_NE(shown.node->lastSprite, nullptr) << path << " " << withFailNode;
            EXPECT_EQ(shown.node->getChildrenCount(), 1u);
            EXPECT_TRUE(isChild(shown, shown.node->lastSprite));
            EXPECT_FALSE(isChild(shown, shown.placeholder.get()));
            EXPECT_FALSE(isChild(shown, shown.failNode.get()));
            EXPECT_EQ(shown.node->lastSprite->getTexture()->getPixelsWide(), 3);
            EXPECT_EQ(shown.node->lastSprite->getTexture()->getPixelsHigh(), 2);
        }
    }
}

TEST_F(ImageLoaderTest, SecondNodeForTheUrlNeedsNoRequest) {
    const Shown first = show("pics/a.png", false);
    const Shown second = show("pics/a.png", false);
    EXPECT_EQ(server_.requestCount("pics/a.png"), 1u);
    ASSERT_NE(second.node->lastSprite, nullptr);
    // Comparing pointers shows that the two sprites share one texture rather than holding equal
    // copies.
    EXPECT_EQ(second.node->lastSprite->getTexture(), first.node->lastSprite->getTexture());
}

TEST_F(ImageLoaderTest, FailuresShowTheFailureNodeOrKeepThePlaceholder) {
    const struct {
        const char* path;
        bool withFailNode;
    } cases[] = {{"pics/missing.png", true},
                 {"pics/text.png", true},
                 {"pics/missing.png", false},
                 {"pics/text.png", false}};
    for (const auto& test : cases) {
        const Shown shown = show(test.path, test.withFailNode);
        EXPECT_EQ(shown.node->lastSprite, nullptr) << test.path;
        if (test.withFailNode) {
            EXPECT_FALSE(isChild(shown, shown.placeholder.get())) << test.path;
            EXPECT_TRUE(isChild(shown, shown.failNode.get())) << test.path;
            EXPECT_TRUE(shown.failNode->isVisible()) << test.path;
        } else {
            EXPECT_TRUE(isChild(shown, shown.placeholder.get())) << test.path;
            EXPECT_TRUE(shown.placeholder->isVisible()) << test.path;
        }
    }
    // Neither a failed request nor an undecodable body may leave an entry in the cache.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(ImageLoaderTest, NodeDestroyedMidDownloadIsNotCalled) {
    // Holding the answer back keeps the download open until release(), so the node can be
    // destroyed in between.
    server_.hold("pics/a.png");
    {
        engine::RefPtr<CountingImageLoader> node =
            CountingImageLoader::create(server_.url("pics/a.png"), engine::Node::create(), nullptr);
        node->load();
        // Once the server has counted the request, the download is known to have started before
        // the node goes away.
        runUntil([&] { return server_.requestCount("pics/a.png") == 1; });
    }
    frame();  // the autorelease pool lets go of the node: it is destroyed now
    server_.release("pics/a.png");
    // The loader can outlive its node, so the test lets it finish before checking that no sprite
    // was handed over and no texture was cached.
    runUntil([] { return URLLoader::liveCount() == 0; });
    EXPECT_EQ(g_spritesShown, 0);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 0u);
}

}  // namespace
