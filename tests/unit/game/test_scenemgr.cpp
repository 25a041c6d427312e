// Start-up and the scene flow: what the host sees at each scene change, the
// launch settings, first play, play time against a steered clock, and the
// surface's re-creation.
#include <gtest/gtest.h>

#include "audio.h"
#include "enviroment.h"
#include "fresh_process.h"
#include "gameclock.h"
#include "gdata.h"
#include "gstoragedata.h"
#include "host_capture.h"
#include "nativebridge.h"
#include "scenemgr.h"
#include "tempdir.h"

#include "eng/audio.h"
#include "eng/fileutils.h"
#include "eng/scenerunner.h"
#include "eng/texturecache.h"

#include <string>
#include <sys/stat.h>

namespace {

// This value only moves when a test moves it, and no test puts it back to its starting value.
// Tests therefore read a play time first and compare differences with it, not absolute totals.
time_t fakeNow = 1700000000;
time_t FakeClock()
{
    return fakeNow;
}

// Made in every process of this program, the fresh ones too, and removed at
// its exit (std::exit included).
const TempDir storage;

/// Every process: the private storage directory and the steered clock.
class Storage : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The paths and the clock are set before any test body runs, because the singletons are
        // first created inside the tests and must already find the private directory and the
        // steered time.
        nativeSetEnviroment(storage.path().c_str(), "org.pond", "u");
        eng::FileUtils::instance().setWritablePath(storage.path());
        GameClock::SetSource(FakeClock);
    }
};
// A namespace-scope initializer registers the environment before main reaches RUN_ALL_TESTS.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const storageEnv = ::testing::AddGlobalTestEnvironment(new Storage);

// An empty stage gives a printable name instead of null, so the string comparisons below report it
// as an ordinary mismatch.
const char* OnStage()
{
    eng::Scene* scene = eng::SceneRunner::instance().getRunningScene();
    return scene ? scene->typeName() : "(none)";
}

/// Ends the current scene with `code` and lets a frame pass.
void End(int code)
{
    // The running scene can be null here: once code 8 has emptied the stage, a later test in the
    // same process passes null until a code builds a scene again.
    CSceneMgr::Instance()->OnSceneEnd(eng::SceneRunner::instance().getRunningScene(), code, 0);
    eng::SceneRunner::instance().mainLoop(1.0f / 60);
}

TEST(SceneMgr, FirstPlayExactlyWhenNoValidSaveFile)
{
    // First play is settled while the singletons start up, and a process starts them only once, so
    // each answer needs a process of its own.
    EXPECT_IN_FRESH_PROCESS([] {
        CSceneMgr::Instance();
        return CGData::Instance()->GetFirstPlay();
    });
    // Between the two checks a save is written to org.pond/save.dat, and that file is what turns
    // the answer round.
    CGStorageData::Instance().SetFileName(storage.file("org.pond/save.dat").c_str());
    ASSERT_TRUE(CGStorageData::Instance().Save());
    EXPECT_IN_FRESH_PROCESS([] {
        CSceneMgr::Instance();
        return !CGData::Instance()->GetFirstPlay();
    });
}

TEST(SceneMgr, BuildsThePrivateDirectories)
{
    CSceneMgr::Instance();
    // Zeroed, so that if stat fails the directory check below reads a mode of 0 and fails, rather
    // than reading garbage.
    struct stat st {};
    EXPECT_EQ(stat(storage.file("org.pond/More").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(SceneMgr, EachCodeSendsItsPageThenHidesTheBanner)
{
    // A null page means that no analytics message is expected. A null scene means that the stage
    // keeps what it had and that no hide_ad is sent.
    struct Case {
        int code;
        const char* page;
        const char* scene;
    };
    // Codes 4 and 7 report a page but leave the stage alone; 5, 9 and the negatives do nothing
    // visible. The last row is the smallest int, written as a subtraction because 2147483648 does
    // not fit in an int.
    const Case cases[] = {
        {1, "start", "CStartScene"},
        {0, "company", "CCompanyScene"},
        {2, "main", "CMainScene"},
        {6, "mode", "CModeScene"},
        {3, "play", "CPlayScene1"},
        {4, "level", nullptr},
        {5, nullptr, nullptr},
        {7, "package", nullptr},
        {9, nullptr, nullptr},
        {-1, nullptr, nullptr},
        {-2147483647 - 1, nullptr, nullptr},
    };
    // Code 3 builds the scene of the current play mode, so the mode must be 1 for the table's
    // CPlayScene1 row.
    CGData::Instance()->SetPlayMode(1);
    // This puts a known scene on stage before any capture exists, so its own messages are not
    // counted in the first row.
    End(1);
    for (const Case& c : cases) {
        // Taken before the code is sent, as the expected stage for rows without a scene. The code
        // 4 row, for example, must still show CPlayScene1 from the row above it.
        const std::string before = OnStage();
        // A new capture for each row, so host.sent holds that row's messages alone.
        HostCapture host;
        End(c.code);
        // The whole list is compared, so order and surplus messages count too. Code 6 must give
        // the page, hide_ad, show_fullad in that order; code 4 gives the page alone; code 9 gives
        // an empty list.
        std::vector<HostMessage> expected;
        if (c.page)
            expected.emplace_back("@analytics_page@", c.page);
        if (c.scene)
            expected.emplace_back("@cmd@", "hide_ad");
        if (c.code == 6) // the mode scene asks for its full-screen ad
            expected.emplace_back("@cmd@", "show_fullad");
        EXPECT_EQ(host.sent, expected) << "code " << c.code;
        EXPECT_STREQ(OnStage(), c.scene ? c.scene : before.c_str()) << "code " << c.code;
    }
    // The splash stays alive until its sheet arrives, which a busy machine may
    // not manage within these few frames: let it arrive, so nothing is left at exit.
    eng::TextureCache::instance().waitForAsyncLoads();
    eng::SceneRunner::instance().mainLoop(1.0f / 60);
}

TEST(SceneMgr, ThePlayCodeBuildsTheChosenGamesSceneAndAnUnknownGameIsFatal)
{
    struct Case {
        int playMode;
        const char* scene;
    };
    const Case cases[] = {{2, "CPlayScene2"}, {1, "CPlayScene1"}};
    for (const Case& c : cases) {
        // The mode has to be set before the scene ends, since code 3 reads it at that moment to
        // choose the scene.
        CGData::Instance()->SetPlayMode(c.playMode);
        End(3);
        EXPECT_STREQ(OnStage(), c.scene) << "play mode " << c.playMode;
    }
    for (int unknown : {0, 3, -2}) {
        // This changes the mode in the test's own process too, and it stays at -2 after the loop.
        // A test that sends code 3 must set its own mode first, as the ones above do.
        CGData::Instance()->SetPlayMode(unknown);
        // The statement runs in a child process, so the fatal exit does not end the test program,
        // and the text is matched against the child's stderr.
        EXPECT_DEATH(End(3), "no game of that play mode") << "play mode " << unknown;
    }
}

TEST(SceneMgr, PopCodeEmptiesTheStage)
{
    // Code 1 first, so there is a scene for code 8 to remove and the null below is its doing.
    End(1);
    End(8);
    EXPECT_EQ(eng::SceneRunner::instance().getRunningScene(), nullptr);
}

TEST(SceneMgr, PlayTimeCountsForegroundSecondsOnly)
{
    CSceneMgr* mgr = CSceneMgr::Instance();
    // Reads the stored total afresh at each call, because every step below compares it with the
    // same start.
    auto playTime = [] { return CGStorageData::Instance().Statistics().PlayTime_; };
    mgr->OnEnterBackGroundChanged(false); // the mark is now
    const int32_t start = playTime();

    fakeNow += 7;
    // Code 5 changes no scene and sends no page, so it serves here just to make the manager add up
    // the time since its mark.
    End(5);
    EXPECT_EQ(playTime(), start + 7) << "across a scene end";

    fakeNow += 2;
    // Going to the background counts the 2 s so far and coming back moves the mark, so the total
    // is 7 + 2 + 1 = 10.
    CGData::Instance()->SetEnterBackGround(true);
    fakeNow += 600;
    CGData::Instance()->SetEnterBackGround(false);
    fakeNow += 1;
    End(4);
    EXPECT_EQ(playTime(), start + 10) << "the background's 600 s are not counted";

    // The clock now stands 50 s before the mark, and the mark must stay where it is for the next
    // two steps to hold.
    fakeNow -= 50;
    End(5);
    EXPECT_EQ(playTime(), start + 10) << "a clock set back counts nothing";
    fakeNow += 49;
    End(5);
    EXPECT_EQ(playTime(), start + 10) << "still before the mark";
    // From the mark the clock has gone -50, then -1, and now +2, so only 2 s are added: 10 + 2 =
    // 12.
    fakeNow += 3;
    End(5);
    EXPECT_EQ(playTime(), start + 12) << "counted again from the old mark";

    // Widened to 64 bits because INT32_MAX + 5 would overflow an int. The second step, 10 s later,
    // shows that a full total stays put instead of wrapping.
    fakeNow += int64_t(INT32_MAX) + 5;
    End(5);
    fakeNow += 10;
    End(5);
    EXPECT_EQ(playTime(), INT32_MAX) << "a clock set far ahead stops at the largest total";
    CStatistics stats = CGStorageData::Instance().Statistics();
    // Puts the total back, since later tests in this process add a few seconds to it and need room
    // below INT32_MAX.
    stats.PlayTime_ = start;
    CGStorageData::Instance().Set(stats);
}

TEST(SceneMgr, EnteringTheBackgroundWritesThePlayTimeToTheSaveFile)
{
    CSceneMgr::Instance(); // counts the play time
    CGStorageData& data = CGStorageData::Instance();
    data.SetFileName(storage.file("org.pond/save.dat").c_str());
    CGData::Instance()->SetEnterBackGround(false);
    const int32_t start = data.Statistics().PlayTime_;
    fakeNow += 9;
    CGData::Instance()->SetEnterBackGround(true);
    // Clears the total in memory, so the value checked after Load can only have come from the
    // file.
    data.Set(CStatistics());
    ASSERT_TRUE(data.Load());
    EXPECT_EQ(data.Statistics().PlayTime_, start + 9);
    // Leaves the game in the foreground for the tests that follow, as play time does not count in
    // the background.
    CGData::Instance()->SetEnterBackGround(false);
}

TEST(SceneMgr, PauseSavesThePlayTimeAndResumeHonoursTheRunFlag)
{
    CSceneMgr* mgr = CSceneMgr::Instance();
    eng::SceneRunner& runner = eng::SceneRunner::instance();
    mgr->Resume();
    const int32_t start = CGStorageData::Instance().Statistics().PlayTime_;
    fakeNow += 4;
    mgr->Pause();
    EXPECT_TRUE(runner.isPaused());
    // The total is cleared in memory again, so the 4 s must come from what Pause wrote.
    CGStorageData::Instance().Set(CStatistics());
    ASSERT_TRUE(CGStorageData::Instance().Load());
    EXPECT_EQ(CGStorageData::Instance().Statistics().PlayTime_, start + 4);

    // With the flag off, Resume must leave the runner paused; the same call succeeds once the flag
    // is on.
    mgr->SetRunFlag(false);
    fakeNow += 30;
    mgr->Resume();
    EXPECT_TRUE(runner.isPaused());
    mgr->SetRunFlag(true);
    mgr->Resume();
    EXPECT_FALSE(runner.isPaused());
    // Counts up to now. Had the mark stayed at the pause, the 30 s spent paused would be added
    // here.
    End(5);
    EXPECT_EQ(CGStorageData::Instance().Statistics().PlayTime_, start + 4) << "resume moves the mark to now";
}

// The native start-up in a fresh process, as a host drives it.
TEST(NativeStartUp, LaunchesTheStartSceneAndRestoresOnRecreation)
{
    EXPECT_IN_FRESH_PROCESS([] {
        HostCapture host;
        nativeInit(600, 1024);
        eng::SceneRunner& runner = eng::SceneRunner::instance();
        runner.mainLoop(1.0f / 60);
        const bool launched =
            runner.getView()->getName() == "Android app" && runner.getView()->getFrameSize() == eng::Size(600, 1024) &&
            runner.getWinSize() == eng::Size(800, 1280) && CEnviroment::Instance()->GetScaleY() == 0.9375f &&
            CEnviroment::Instance()->GetScaleX() == 1.0f && runner.getFrameInterval() == 1.0 / 60 &&
            !runner.isDisplayStats() && std::string(OnStage()) == "CStartScene" && host.sent.size() == 3 &&
            host.sent[0] == HostMessage{"@analytics_page@", "start"} &&
            host.sent[1] == HostMessage{"@cmd@", "hide_ad"} &&
            host.sent[2].first == "@download@"; // the start scene's featured content
        struct RestoreCount : CGDataCallBack {
            int Count = 0;
            void OnGraphicsRestored() override { ++Count; }
        } restores;
        CGData::Instance()->Join(&restores);
        nativeInit(600, 1024);
        nativeInit(600, 1024);
        CGData::Instance()->Leave(&restores);
        return launched && restores.Count == 2 && std::string(OnStage()) == "CStartScene" && host.sent.size() == 3;
    });
}

TEST(NativeStartUp, BackgroundStopsTheLoopAndAudioOnceAndForegroundRestarts)
{
    EXPECT_IN_FRESH_PROCESS([] {
        // With no game yet, both calls must report that they did nothing.
        const bool beforeTheGame = !nativeOnPause() && !nativeOnResume();
        nativeInit(800, 1280);
        eng::SceneRunner& runner = eng::SceneRunner::instance();
        CAudio::Instance(); // its preloads out of the way
        // Empties the request queue, so the list read at the end holds only what pause and resume
        // asked for.
        eng::Audio::instance().takeRequests();
        const int32_t start = CGStorageData::Instance().Statistics().PlayTime_;
        fakeNow += 5;
        // The left call runs first and must succeed; the repeat must return false.
        const bool paused = nativeOnPause() && !nativeOnPause(); // the repeat changes nothing
        const bool stopped = !runner.isAnimating() && CGData::Instance()->GetEnterBackGround();
        // These 100 s fall in the background, so the final total is start + 5, not start + 105.
        fakeNow += 100;
        const bool resumed = nativeOnResume() && !nativeOnResume();
        std::vector<std::string> ops;
        // Each native call was made twice, yet each operation must appear once, in this order.
        for (const eng::AudioRequest& r : eng::Audio::instance().takeRequests())
            ops.push_back(eng::audioOpName(r.op));
        return beforeTheGame && paused && resumed && stopped && runner.isAnimating() &&
               !CGData::Instance()->GetEnterBackGround() &&
               ops == std::vector<std::string>{"stop_effects", "pause_music", "resume_music"} &&
               CGStorageData::Instance().Statistics().PlayTime_ == start + 5;
    });
}

} // namespace
