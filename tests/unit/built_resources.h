// Test helper: suites that run the game over the build's own resources, read
// through the content key as the game reads them, one 1/60 s frame at a time.
#pragma once

#include <gtest/gtest.h>

#include "contentkey.h"
#include "cptfile.h"
#include "crypt.h"
#include "game_ids.h"
#include "gdata.h"
#include "gstoragedata.h"
#include "ini.h"
#include "tempdir.h"

#include "eng/eventdispatcher.h"
#include "eng/events.h"
#include "eng/fileutils.h"
#include "eng/scenerunner.h"
#include "eng/spriteframecache.h"

/// The resources' search path and read hook, for the whole suite.
class BuiltResourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        eng::FileUtils::instance().addSearchPath(TEST_BUILD_DIR "/Resources/");
        CptFile::InstallReadHook(Crypt::kContentKey, Crypt::kContentKeyLen);
    }
    static void TearDownTestSuite() { eng::FileUtils::instance().setReadHook(nullptr); }

    static eng::SceneRunner& runner() { return eng::SceneRunner::instance(); }
    static void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            runner().mainLoop(1.0f / 60);
    }
    /// A touch going down and up at `p`, as a tap or a play key gives.
    static void Tap(eng::Vec2 p)
    {
        runner().getEventDispatcher().dispatchTouch(eng::TouchPhase::Began, 0, p);
        runner().getEventDispatcher().dispatchTouch(eng::TouchPhase::Ended, 0, p);
    }
};

/// A play scene's start: every sprite sheet "res.txt" lists, a fresh save file
/// in `dir` whose first-play hint was already seen, and the tap game chosen.
class PlaySceneTest : public BuiltResourcesTest {
protected:
    void SetUp() override
    {
        runner().reset();
        CIni res("res.txt");
        CSection* sheets = res.GetSection("resource");
        ASSERT_NE(sheets, nullptr);
        for (CRecord* r = sheets->First(); r; r = sheets->Next())
            eng::SpriteFrameCache::instance().addSpriteFramesWithFile(CptFileName(r->ToString("name") + ".plist"),
                                                                      CptFileName(r->ToString("name") + ".png"));
        CGStorageData::Instance().SetFileName(dir.file("save.dat").c_str());
        CGStorageData::Instance().Reset();
        CStatistics seen;
        seen.TipsSeen_ = 1;
        CGStorageData::Instance().Set(seen);
        CGData::Instance()->SetPlayMode(kTapGameId);
    }
    void TearDown() override { runner().reset(); }

    TempDir dir;
};
