// Asynchronous loads counted for loading screens: sheets whose frames reach
// the cache, and the uncounted forms.
#include <gtest/gtest.h>

#include "asyncloadmgr.h"
#include "picture_fixtures.h"

#include "eng/scenerunner.h"
#include "eng/spriteframecache.h"
#include "eng/texturecache.h"

namespace {

TEST(CAsyncLoadMgr, CountsSheetsUntilTheirImagesArrive)
{
    eng::SceneRunner::instance().reset();
    fixtures::TempDir dir;
    CAsyncLoadMgr* mgr = CAsyncLoadMgr::Instance();
    // The manager is one instance for the whole process, so the counts expected below hold only if
    // no counted load was started earlier.
    EXPECT_TRUE(mgr->IsCompleted()) << "nothing started";
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        fixtures::writePng(dir / ("s" + n + ".png"), 8, 8, [](int, int) { return fixtures::kGreen; });
        // The sheet's own image attribute says "s.png", a file not written here; the picture is
        // the second argument of AddPlist.
        fixtures::writeText(dir / ("s" + n + ".plist"),
                            "<spritesheet version=\"1\" image=\"s.png\" width=\"8\" height=\"8\">"
                            "<frame name=\"f" +
                                n +
                                ".png\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" "
                                "original-width=\"4\" original-height=\"4\"/></spritesheet>");
    }
    int told = 0;
    // These three calls without a callback are the counted ones. The repeat of s0 with a callback
    // and the AddImage leave the total at 3.
    mgr->AddPlist(dir / "s0.plist", dir / "s0.png");
    mgr->AddPlist(dir / "s1.plist", dir / "s1.png");
    mgr->AddPlist(dir / "s2.plist", dir / "s2.png");
    mgr->AddPlist(dir / "s0.plist", dir / "s0.png", [&](const std::string& plist, const std::string&) {
        EXPECT_EQ(plist, dir / "s0.plist");
        ++told;
    });
    // A picture that cannot be loaded still calls back, with a null texture, so a waiting caller
    // is not left hanging.
    mgr->AddImage(dir / "missing.png", [&](eng::Texture* t) {
        EXPECT_EQ(t, nullptr);
        ++told;
    });
    EXPECT_EQ(mgr->GetTotalCount(), 3);
    EXPECT_FALSE(mgr->IsCompleted());
    // Both conditions are needed, since IsCompleted does not speak for the two uncounted loads.
    // The limit of 600 frames turns a lost callback into a failed expectation instead of an
    // endless loop.
    for (int frame = 0; frame < 600 && (told < 2 || !mgr->IsCompleted()); ++frame) {
        eng::TextureCache::instance().waitForAsyncLoads();
        eng::SceneRunner::instance().mainLoop(1.0f / 60);
    }
    EXPECT_EQ(mgr->GetCompleteCount(), 3);
    EXPECT_EQ(mgr->GetTotalCount(), 3) << "uncounted forms change neither counter";
    EXPECT_EQ(told, 2);
    for (const char* name : {"f0.png", "f1.png", "f2.png"})
        EXPECT_NE(eng::SpriteFrameCache::instance().getSpriteFrameByName(name), nullptr) << name;
    // The caches belong to the process, so frames and textures left here would be found by later
    // tests.
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
}

} // namespace
