// The game's audio gateway against the engine's request log: the music and
// effect switches, the current music and the background pause.
#include <gtest/gtest.h>

#include "audio.h"
#include "fresh_process.h"
#include "options.h"
#include "tempdir.h"

#include "eng/audio.h"
#include "eng/fileutils.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

/// The engine's log since the last call, as "op file loop" lines.
std::vector<std::string> Requests()
{
    std::vector<std::string> lines;
    // takeRequests empties the log, so two calls in a row give the second an empty list.
    for (const eng::AudioRequest& r : eng::Audio::instance().takeRequests()) {
        std::string line = eng::audioOpName(r.op);
        // Requests without a file, such as "stop_music", stay a bare name. The loop flag shows
        // only behind a file, as in "music background.mp3 loop".
        if (!r.file.empty())
            line += " " + r.file + (r.loop ? " loop" : "");
        lines.push_back(line);
    }
    return lines;
}

/// Sets both switches through the options file, as a launch would read them.
void LoadSwitches(bool music, bool soundFx)
{
    const std::string file = eng::FileUtils::instance().writablePath() + "options.dat";
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The file is two bytes, music first and effects second, each 0 or 1. Load must come after
    // fclose, which writes out the buffered bytes.
    std::fputc(music, f);
    std::fputc(soundFx, f);
    std::fclose(f);
    CGOptions::Instance()->Load();
}

// One per process, fresh ones included; removed at exit.
const TempDir dir;

class GameAudioTest : public ::testing::Test {
protected:
    // LoadSwitches builds its file name from the writable path, so this has to be set before any
    // test body runs.
    static void SetUpTestSuite() { eng::FileUtils::instance().setWritablePath(dir.path()); }
    void SetUp() override
    {
        audio->Pause(); // back to a known stop, then a clean log
        Requests();
    }

    CAudio* audio = CAudio::Instance();
};

TEST(GameAudioLaunch, FirstUsePreloadsClickThenFailAndSwitchingOnWithoutMusicDoesNothing)
{
    // The preloads come with the first use of CAudio, which another test in this process may
    // already have made. The macro is variadic because the comma between the two strings would
    // otherwise split the lambda into two arguments.
    EXPECT_IN_FRESH_PROCESS([] {
        eng::Audio::instance().takeRequests();
        CAudio::Instance()->TurnMusic(true);
        return Requests() == std::vector<std::string>{"preload ButtonClick.wav", "preload Fail.mp3"};
    });
}

TEST_F(GameAudioTest, MusicOffAtLaunchRecordsButDoesNotPlay)
{
    LoadSwitches(false, true);
    audio->StartMusic();
    EXPECT_EQ(Requests(), std::vector<std::string>{});
    audio->ToggleMusic();
    EXPECT_EQ(Requests(), std::vector<std::string>{"music background.mp3 loop"});
    audio->ToggleMusic();
    EXPECT_EQ(Requests(), std::vector<std::string>{"stop_music"});
}

TEST_F(GameAudioTest, SwitchingMusicOnRestartsTheCurrentMusicLooping)
{
    LoadSwitches(true, true);
    // Asked for without looping, the music comes back looping: the restart keeps the file name but
    // not the loop flag.
    audio->PlayMusic("theme.mp3", false);
    audio->TurnMusic(false);
    audio->TurnMusic(true);
    // The extra parentheses keep the commas of the list from being read as further macro
    // arguments.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"music theme.mp3", "stop_music", "music theme.mp3 loop"}));
}

TEST_F(GameAudioTest, PauseStopsEffectsForGoodAndResumeBringsBackOnlyMusic)
{
    LoadSwitches(true, true);
    audio->StartMusic();
    audio->ButtonClick();
    audio->Pause();
    // Pause sends two requests, effects first and then music. Resume answers only the second, so
    // the click is not heard again.
    audio->Resume();
    EXPECT_EQ(Requests(), (std::vector<std::string>{"music background.mp3 loop", "effect ButtonClick.wav",
                                                    "stop_effects", "pause_music", "resume_music"}));
}

TEST_F(GameAudioTest, EffectsPlayEveryRequestWhileOnAndNoneWhileOff)
{
    LoadSwitches(true, true);
    // A played effect returns a nonzero number, different for each of these two requests although
    // the file is the same. With effects off the result is 0 and nothing is logged.
    const unsigned first = audio->PlaySoundFx("ButtonClick.wav", false);
    const unsigned second = audio->PlaySoundFx("ButtonClick.wav", true);
    audio->Fail();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(Requests(),
              (std::vector<std::string>{"effect ButtonClick.wav", "effect ButtonClick.wav loop", "effect Fail.mp3"}));
    CGOptions::Instance()->ToggleSoundFx();
    EXPECT_EQ(audio->PlaySoundFx("Fail.mp3", false), 0u);
    audio->ButtonClick();
    EXPECT_EQ(Requests(), std::vector<std::string>{});
    // The options object outlives the test, so the second toggle puts the effects switch back on.
    CGOptions::Instance()->ToggleSoundFx();
}

TEST_F(GameAudioTest, EffectsAreFullVolumeCentredUnpitched)
{
    LoadSwitches(true, true);
    audio->ButtonClick();
    // Read straight from the engine, because Requests() drops pitch, pan and gain.
    const std::vector<eng::AudioRequest> log = eng::Audio::instance().takeRequests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].pitch, 1.0f);
    EXPECT_EQ(log[0].pan, 0.0f);
    EXPECT_EQ(log[0].gain, 1.0f);
}

} // namespace
