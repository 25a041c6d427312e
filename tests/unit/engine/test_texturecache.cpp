// The texture cache: loads by name, failures, removal, and asynchronous loads
// delivered once each on the main thread during a frame.
#include <gtest/gtest.h>

#include "picture_fixtures.h"

#include "eng/fileutils.h"
#include "eng/scenerunner.h"
#include "eng/texture.h"
#include "eng/texturecache.h"

#include <thread>

namespace {

using namespace eng;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneRunner::instance().reset();
        ASSERT_TRUE(fixtures::writePng(dir_ / "a.png", 4, 2, [](int, int) { return fixtures::kRed; }));
        ASSERT_TRUE(fixtures::writePng(dir_ / "b.png", 8, 8, [](int, int) { return fixtures::kBlue; }));
        fixtures::writeText(dir_ / "corrupt.png", "\x89PNG\r\n\x1a\n not really");
    }
    void TearDown() override
    {
        cache().waitForAsyncLoads();
        frame();
        cache().removeAllTextures();
        cache().setDecodingDeferred(false);
        FileUtils::instance().setArrivalCheck(nullptr);
        SceneRunner::instance().reset();
    }
    static TextureCache& cache() { return TextureCache::instance(); }
    static void frame() { SceneRunner::instance().mainLoop(1.f / 60); }

    fixtures::TempDir dir_;
};

TEST_F(TextureCacheTest, CachesByNameAndRefusesBadFiles)
{
    Texture* a = cache().addImage(dir_ / "a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pixelsWide(), 4);
    EXPECT_EQ(a->pixelsHigh(), 2);
    EXPECT_EQ(a->contentSize(), Size(4, 2));
    EXPECT_EQ(cache().addImage(dir_ / "a.png"), a);
    EXPECT_EQ(cache().getTextureForKey(dir_ / "a.png"), a);
    EXPECT_EQ(cache().addImage(dir_ / "corrupt.png"), nullptr);
    EXPECT_EQ(cache().addImage(dir_ / "missing.png"), nullptr);
    // A failed load leaves no entry behind under its name.
    EXPECT_EQ(cache().getTextureForKey(dir_ / "corrupt.png"), nullptr);
}

TEST_F(TextureCacheTest, RemovedTexturesAreLoadedAgain)
{
    Texture* a = cache().addImage(dir_ / "a.png");
    // Our reference keeps the old texture alive after its removal. Otherwise its memory could be
    // reused for the new one and the pointer comparison below would prove nothing.
    a->retain();
    cache().removeTextureForKey(dir_ / "a.png");
    EXPECT_EQ(cache().getTextureForKey(dir_ / "a.png"), nullptr);
    Texture* again = cache().addImage(dir_ / "a.png");
    EXPECT_NE(again, a);
    cache().removeTexture(again);
    EXPECT_EQ(cache().getTextureForKey(dir_ / "a.png"), nullptr);
    // Drops the references the pool still holds, so the count shows whether the cache really let
    // go of its own.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(a->referenceCount(), 1u); // only our reference is left
    a->release();
}

TEST_F(TextureCacheTest, AsyncLoadsCompleteOnceEachOnTheMainThreadDuringAFrame)
{
    struct Call {
        std::thread::id thread;
        Texture* texture;
    };
    std::vector<std::pair<std::string, Call>> calls;
    // a.png is asked for twice and both requests must be answered, with the same texture; the two
    // bad files must be answered too, with null.
    const std::vector<std::string> files = {"a.png", "b.png", "a.png", "corrupt.png", "missing.png"};
    for (const std::string& f : files)
        cache().addImageAsync(dir_ / f, [&calls, f](Texture* t) {
            calls.push_back({f, {std::this_thread::get_id(), t}});
        });
    cache().waitForAsyncLoads();
    EXPECT_TRUE(calls.empty()) << "handlers wait for a frame";
    frame();
    ASSERT_EQ(calls.size(), files.size());
    // Further frames would expose a handler left in the queue.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(calls.size(), files.size()) << "no handler runs twice";
    for (const auto& [file, call] : calls) {
        SCOPED_TRACE(file);
        EXPECT_EQ(call.thread, std::this_thread::get_id());
        EXPECT_EQ(call.texture, file == "a.png" || file == "b.png" ? cache().getTextureForKey(dir_ / file) : nullptr);
    }
    EXPECT_TRUE(cache().getTextureForKey(dir_ / "a.png"));
    // With nothing left to deliver, the cache has taken itself off the scheduler.
    EXPECT_FALSE(SceneRunner::instance().getScheduler().isUpdateScheduled(&cache()));
}

TEST_F(TextureCacheTest, AsyncLoadOfACachedTextureWaitsForTheNextFrame)
{
    Texture* a = cache().addImage(dir_ / "a.png");
    int calls = 0;
    cache().addImageAsync(dir_ / "a.png", [&](Texture* t) {
        EXPECT_EQ(t, a);
        ++calls;
    });
    // Even with the texture at hand the handler is not called from within addImageAsync, so
    // callers can rely on one order of events.
    EXPECT_EQ(calls, 0);
    frame();
    frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(TextureCacheTest, HandlersMayRequestMoreLoads)
{
    int second = 0;
    cache().addImageAsync(dir_ / "a.png", [&](Texture*) {
        // A success adds 1 and a failure 100, so a total of 1 rules out a failed load as well as a
        // second call.
        cache().addImageAsync(dir_ / "b.png", [&](Texture* t) { second += t ? 1 : 100; });
    });
    // The first round answers a.png, whose handler asks for b.png; the second answers b.png; the
    // third would show a repeat.
    for (int i = 0; i < 3; ++i) {
        cache().waitForAsyncLoads();
        frame();
    }
    EXPECT_EQ(second, 1);
}

TEST_F(TextureCacheTest, LoadsOfAFileStillArrivingWaitUntilItIsThere)
{
    bool arrived = false;
    const std::string late = dir_ / "b.png";
    FileUtils::instance().setArrivalCheck([&](const std::string& path) { return !arrived && path == late; });
    std::vector<std::string> delivered;
    cache().addImageAsync(late, [&](Texture* t) { delivered.push_back(t ? "b" : "no b"); });
    cache().addImageAsync(dir_ / "a.png", [&](Texture* t) { delivered.push_back(t ? "a" : "no a"); });
    for (int i = 0; i < 3; ++i) {
        cache().waitForAsyncLoads();
        frame();
    }
    EXPECT_EQ(delivered, std::vector<std::string>{"a"}) << "a file that is there does not wait for one that is not";
    EXPECT_TRUE(SceneRunner::instance().getScheduler().isUpdateScheduled(&cache()));
    arrived = true;
    for (int i = 0; i < 3; ++i) {
        frame();
        cache().waitForAsyncLoads();
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cache().getTextureForKey(late)->pixelsWide(), 8);
    EXPECT_FALSE(SceneRunner::instance().getScheduler().isUpdateScheduled(&cache()));
}

// An empty device copy. Attaching one makes a texture count as uploaded, so these tests need no
// renderer.
struct Copy : Texture::DeviceData {};

TEST_F(TextureCacheTest, FileTexturesDropTheirPixelsOnceUploadedAndReadTheFileAgainOnReload)
{
    Texture* a = cache().addImage(dir_ / "a.png");
    ASSERT_NE(a->image(), nullptr);
    EXPECT_EQ(a->sourceFile(), std::string(dir_ / "a.png"));
    a->setDeviceData(std::make_unique<Copy>());
    EXPECT_EQ(a->image(), nullptr) << "the renderer's copy and the file are enough";
    // Size and alpha outlive the pixels, so layout and drawing can still ask for them.
    EXPECT_EQ(a->pixelsWide(), 4);
    EXPECT_TRUE(a->hasAlpha());

    // The new picture has another size, 6 x 3 instead of 4 x 2, so the reload can only have got it
    // from the file. The texture object stays the same, and pointers to it remain valid.
    ASSERT_TRUE(fixtures::writePng(dir_ / "a.png", 6, 3, [](int, int) { return fixtures::kBlue; }));
    cache().reloadAllTextures();
    EXPECT_EQ(a->deviceData(), nullptr);
    EXPECT_EQ(cache().getTextureForKey(dir_ / "a.png"), a);
    ASSERT_NE(a->image(), nullptr) << "read again from its file";
    EXPECT_EQ(a->pixelsWide(), 6);
    EXPECT_EQ(a->pixelsHigh(), 3);

    a->setDeviceData(std::make_unique<Copy>());
    fixtures::writeText(dir_ / "a.png", "\x89PNG\r\n\x1a\n not any more");
    cache().reloadAllTextures();
    EXPECT_EQ(a->image(), nullptr) << "a file that no longer decodes leaves the texture blank";
}

TEST_F(TextureCacheTest, TexturesOfPixelsFromNowhereElseKeepThem)
{
    const unsigned char pixels[4 * 2 * 4] = {}; // 4 x 2 RGBA
    Texture* made = Texture::createWithData(pixels, PixelFormat::RGBA8888, 4, 2, Size(4, 2));
    // The key "made" names no file, so there would be nothing to read the pixels from again. They
    // stay through the upload, and the reload drops only the device copy.
    cache().addTexture(made, "made");
    made->setDeviceData(std::make_unique<Copy>());
    cache().reloadAllTextures();
    EXPECT_NE(made->image(), nullptr);
    EXPECT_EQ(made->deviceData(), nullptr);

    Texture* a = cache().addImage(dir_ / "a.png");
    // New pixels cut the tie to the file: dropping them after the upload would bring back the old
    // picture on a reload.
    a->updateWithData(pixels, PixelFormat::RGBA8888, 4, 2, Size(4, 2));
    a->setDeviceData(std::make_unique<Copy>());
    EXPECT_NE(a->image(), nullptr) << "replaced pixels are no longer the file's";
}

TEST_F(TextureCacheTest, AsyncLoadedTexturesKnowTheirFile)
{
    Texture* loaded = nullptr;
    cache().addImageAsync(dir_ / "b.png", [&loaded](Texture* t) { loaded = t; });
    cache().waitForAsyncLoads();
    frame();
    ASSERT_NE(loaded, nullptr);
    loaded->setDeviceData(std::make_unique<Copy>());
    EXPECT_EQ(loaded->image(), nullptr);
    cache().reloadAllTextures();
    ASSERT_NE(loaded->image(), nullptr);
    EXPECT_EQ(loaded->pixelsWide(), 8);
}

// A PNG cut short after its header chunks: width 3, height 5, `colourType`,
// and a transparency chunk when asked; the pixels never come.
std::string pngHeader(char colourType, bool transparencyChunk)
{
    // The lengths are passed explicitly because the chunks contain zero bytes, at which a plain C
    // string would end.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The 17 bytes are chunk length (4), type (4), width (4), height (4) and bit depth (1). Colour
    // type and three zero bytes complete the 13 data bytes announced by 0x0d. "CRC!" only fills
    // the checksum's four bytes, so these files work only while the header reader does not verify
    // it.
    png += std::string("\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x05\x08", 17) + colourType + std::string(3, '\0') + "CRC!";
    if (transparencyChunk)
        png += std::string("\0\0\0\x01tRNS\0CRC!", 13);
    // Announces 16 bytes of pixel data and ends there, so the size can be read but decoding must
    // fail.
    return png + std::string("\0\0\0\x10IDAT", 8);
}

TEST_F(TextureCacheTest, DeferredTexturesTakeSizeAndAlphaFromTheHeader)
{
    struct Case {
        const char* name;
        char colourType;
        bool transparencyChunk;
        bool alpha;
    };
    // Alpha is expected for colour types 4 and 6, which carry an alpha channel, and for types 2
    // and 3 only when a tRNS chunk is present. The reader therefore has to look past IHDR to the
    // chunks before the pixel data.
    const Case cases[] = {
        {"rgb.png", 2, false, false}, {"rgb-keyed.png", 2, true, true}, {"grey-alpha.png", 4, false, true},
        {"rgba.png", 6, false, true}, {"palette.png", 3, false, false}, {"palette-keyed.png", 3, true, true},
    };
    cache().setDecodingDeferred(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::writeText(dir_ / c.name, pngHeader(c.colourType, c.transparencyChunk));
        Texture* t = cache().addImage(dir_ / c.name);
        ASSERT_NE(t, nullptr) << "the header is enough";
        EXPECT_EQ(t->pixelsWide(), 3);
        EXPECT_EQ(t->pixelsHigh(), 5);
        EXPECT_EQ(t->contentSize(), Size(3, 5));
        EXPECT_EQ(t->hasAlpha(), c.alpha);
        EXPECT_EQ(t->image(), nullptr) << "the pixels never come: the texture is blank";
        // A reload tries the file again and must cope with the same failure.
        t->reload();
        EXPECT_EQ(t->image(), nullptr);
    }
    EXPECT_EQ(cache().addImage(dir_ / "corrupt.png"), nullptr) << "no header";
    EXPECT_EQ(cache().addImage(dir_ / "missing.png"), nullptr);
}

TEST_F(TextureCacheTest, DeferredTexturesDecodeTheSamePixelsWhenFirstAskedFor)
{
    // Each pixel differs and the middle column is half transparent, so swapped rows or channels,
    // or alpha treated differently, would show in the comparison.
    ASSERT_TRUE(fixtures::writePng(dir_ / "c.png", 3, 2, [](int x, int y) {
        return Color4B{uint8_t(40 * x), uint8_t(100 * y), 7, uint8_t(x == 1 ? 128 : 255)};
    }));
    Image eager;
    ASSERT_TRUE(eager.initWithImageFile(dir_ / "c.png"));
    cache().setDecodingDeferred(true);
    Texture* c = cache().addImage(dir_ / "c.png");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sourceFile(), std::string(dir_ / "c.png"));
    EXPECT_TRUE(c->hasAlpha());
    // This first request for the image does the decoding. The bytes are compared before the device
    // copy is attached, because that drops the image the pointer refers to.
    const Image* decoded = c->image();
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->format(), eager.format());
    EXPECT_EQ(std::vector<unsigned char>(decoded->data(), decoded->data() + decoded->dataLength()),
              std::vector<unsigned char>(eager.data(), eager.data() + eager.dataLength()));
    c->setDeviceData(std::make_unique<Copy>());
    EXPECT_EQ(c->image(), nullptr) << "dropped once uploaded, as any file's texture";
    c->reload();
    EXPECT_NE(c->image(), nullptr) << "read again from its file";
}

TEST_F(TextureCacheTest, DeferredAsyncLoadsNeedNoWaitAndAnswerInTheNextFrame)
{
    cache().setDecodingDeferred(true);
    std::vector<std::pair<std::string, Texture*>> calls;
    const std::vector<std::string> files = {"b.png", "b.png", "corrupt.png", "missing.png"};
    for (const std::string& f : files)
        cache().addImageAsync(dir_ / f, [&calls, f](Texture* t) { calls.emplace_back(f, t); });
    // No wait is needed before the frame, as no decoding has to finish, but the handlers still do
    // not run inside the request.
    EXPECT_TRUE(calls.empty()) << "handlers wait for a frame";
    frame();
    ASSERT_EQ(calls.size(), files.size());
    for (const auto& [file, texture] : calls) {
        SCOPED_TRACE(file);
        EXPECT_EQ(texture, file == "b.png" ? cache().getTextureForKey(dir_ / file) : nullptr);
    }
    // Takes the first answer to be one for b.png, the file asked for first; a null texture from a
    // bad file here would crash the test.
    EXPECT_EQ(calls[0].second->pixelsWide(), 8);
    EXPECT_FALSE(SceneRunner::instance().getScheduler().isUpdateScheduled(&cache()));
}

} // namespace
