// The company splash over the built resources, with a "res.txt" of its own:
// which sheets it loads, the bar's maximum, the music, and the one request
// for the main menu.
#include <gtest/gtest.h>

#include "asyncloadmgr.h"
#include "companyscene.h"
#include "contentkey.h"
#include "cptfile.h"
#include "filestream.h"
#include "progressbar.h"
#include "scenecallback.h"
#include "tempdir.h"

#include "eng/audio.h"
#include "eng/fileutils.h"
#include "eng/scenerunner.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/texturecache.h"

#include <string>
#include <vector>

namespace {

const TempDir own; // searched before the built resources: holds the test's "res.txt"

class Ends : public CSceneCallBack {
public:
    void OnSceneEnd(eng::Scene*, int code, int) override { codes.push_back(code); }
    std::vector<int> codes;
};

void Frame()
{
    eng::TextureCache::instance().waitForAsyncLoads();
    eng::SceneRunner::instance().mainLoop(1.0f / 60);
}

TEST(CCompanyScene, LoadsTheListedSheetsThenAsksForTheMainMenuOnce)
{
    {
        // game2 has no format (so png); the empty name ends the list before "nosuch".
        const std::string text = "resource {\nname=game1, format=png\nname=game2, format=\nname=, format=png\n"
                                 "name=nosuch\n}\n";
        OFileStream res(own.file("res.txt.cpt").c_str(), Crypt::kContentKey, Crypt::kContentKeyLen);
        res.Write(text.data(), static_cast<int>(text.size()));
    }
    eng::FileUtils::instance().addSearchPath(own.path());
    eng::FileUtils::instance().addSearchPath(TEST_BUILD_DIR "/Resources/");
    CptFile::InstallReadHook(Crypt::kContentKey, Crypt::kContentKeyLen);
    eng::SceneRunner::instance().reset();
    eng::Audio::instance().takeRequests();

    Ends ends;
    auto* scene = static_cast<CCompanyScene*>(CCompanyScene::Create(&ends));
    eng::SceneRunner::instance().runWithScene(scene);
    int frames = 0;
    for (; frames < 600 && ends.codes.empty(); ++frames)
        Frame();
    ASSERT_EQ(ends.codes, std::vector<int>{kSceneMainMenu});
    // The picture fades in for 1 s, then the first poll comes 0.3 s later.
    EXPECT_GE(frames, 78);
    EXPECT_LE(frames, 84);
    ASSERT_NE(scene->GetProgressBar(), nullptr);
    EXPECT_EQ(scene->GetProgressBar()->GetMax(), 2);
    EXPECT_EQ(scene->GetProgressBar()->GetVal(), 2);
    EXPECT_EQ(CAsyncLoadMgr::Instance()->GetTotalCount(), 2);
    for (const char* frame : {"frog1.png", "Play1.png"}) // one of each sheet
        EXPECT_NE(eng::SpriteFrameCache::instance().getSpriteFrameByName(frame), nullptr) << frame;
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_EQ(ends.codes.size(), 1u) << "asked once, however long it stays";
    int music = 0;
    for (const eng::AudioRequest& r : eng::Audio::instance().takeRequests())
        music += r.op == eng::AudioOp::PlayMusic;
    EXPECT_EQ(music, 1);
    eng::SceneRunner::instance().reset();
    eng::FileUtils::instance().setReadHook(nullptr);
}

} // namespace
