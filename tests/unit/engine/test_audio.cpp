// The audio front end: request log, effect ids, reads through the read hook.
#include <gtest/gtest.h>

#include "eng/audio.h"
#include "eng/fileutils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using eng::Audio;
using eng::AudioOp;
using eng::AudioRequest;

namespace {

// Audio and FileUtils are process-wide singletons, so the fixture brings both back to a known
// state around a test: the request log starts empty, and afterwards the device is closed, the log
// emptied and the read hook removed. The tests send requests through the front end and then
// compare the log, the returned ids, the device state or the paths seen by the hook.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Audio::instance().takeRequests(); }
    void TearDown() override
    {
        Audio::instance().end();
        // end() is itself logged as a request, so the log has to be emptied after it.
        Audio::instance().takeRequests();
        // A test's hook may refer to its local variables, which are gone by now, so the hook must
        // not stay for later reads.
        eng::FileUtils::instance().setReadHook(nullptr);
    }
};

// A short mono 16-bit silent WAV, written in the test so the mixer has a real file.
std::string writeWav(const std::string& name)
{
    // 800 samples at 8000 Hz last a tenth of a second and take 1600 bytes at two bytes a sample.
    const uint32_t samples = 800, rate = 8000, dataBytes = samples * 2;
    std::vector<unsigned char> b;
    // Appends the low `n` bytes of `v`, least significant first, as RIFF stores numbers: put(8000,
    // 4) gives 40 1F 00 00.
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back((v >> (8 * i)) & 0xff);
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out the tag and the size field themselves: 36 + 1600 = 1636 here, for a
    // file of 1644 bytes.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    // The 16-byte format block: PCM, one channel, the rate, 16000 bytes a second, 2 bytes a frame,
    // 16 bits a sample.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    b.resize(b.size() + dataBytes, 0);
    const std::string path = std::string(TEST_BUILD_DIR) + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(b.data(), 1, b.size(), f) == b.size();
    if (f)
        std::fclose(f);
    // An ASSERT cannot be used in a function that returns a value, so the path is returned even
    // when the write failed.
    EXPECT_TRUE(written) << path;
    return path;
}

} // namespace

TEST_F(AudioTest, EveryRequestIsLoggedInOrderWithItsArguments)
{
    Audio& audio = Audio::instance();
    audio.preloadEffect("ButtonClick.wav");
    audio.playMusic("background.mp3", true);
    const unsigned id = audio.playEffect("Fail.mp3", false, 1.0f, -0.5f, 0.25f);
    audio.playEffect("Fail.mp3"); // the same effect twice is two requests
    audio.stopAllEffects();
    audio.pauseMusic();
    audio.resumeMusic();
    audio.stopMusic();
    audio.end();

    const std::vector<AudioRequest> log = audio.takeRequests();
    const std::vector<std::string> ops = {"preload",     "music",        "effect",     "effect", "stop_effects",
                                          "pause_music", "resume_music", "stop_music", "end"};
    // Fatal on a mismatch, since the checks below index the log by position.
    ASSERT_EQ(log.size(), ops.size());
    for (size_t i = 0; i < ops.size(); ++i)
        EXPECT_EQ(eng::audioOpName(log[i].op), ops[i]) << "request " << i;
    EXPECT_EQ(log[0].file, "ButtonClick.wav");
    EXPECT_EQ(log[1].file, "background.mp3");
    EXPECT_TRUE(log[1].loop);
    EXPECT_EQ(log[2].file, "Fail.mp3");
    EXPECT_EQ(log[2].id, id);
    EXPECT_FLOAT_EQ(log[2].pan, -0.5f);
    EXPECT_FLOAT_EQ(log[2].gain, 0.25f);
    EXPECT_TRUE(audio.requests().empty()) << "taking the requests empties the log";
}

TEST_F(AudioTest, EffectIdsAreFreshAndNeverZeroEvenForMissingFiles)
{
    Audio& audio = Audio::instance();
    std::vector<unsigned> ids;
    // Odd turns ask for the missing file, so ids 1 and 3 come from failed loads and must still
    // differ from the other three.
    for (int i = 0; i < 5; ++i)
        ids.push_back(audio.playEffect(i % 2 ? "missing.wav" : "ButtonClick.wav"));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(ids[i], ids[j]) << "ids " << i << " and " << j;
    }
}

TEST_F(AudioTest, LogKeepsOnlyTheLatestRequests)
{
    Audio& audio = Audio::instance();
    // Three more than fit: e0, e1 and e2 drop out, so the oldest kept is e3 and the newest has
    // index kLogCapacity + 2.
    for (size_t i = 0; i < Audio::kLogCapacity + 3; ++i)
        audio.playEffect("e" + std::to_string(i) + ".wav");
    const auto log = audio.takeRequests();
    ASSERT_EQ(log.size(), Audio::kLogCapacity);
    EXPECT_EQ(log.front().file, "e3.wav");
    EXPECT_EQ(log.back().file, "e" + std::to_string(Audio::kLogCapacity + 2) + ".wav");
}

TEST_F(AudioTest, DeviceAskedForOnFirstUseOpensAtTheFirstRequest)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    Audio& audio = Audio::instance();
    audio.openDeviceOnFirstUse();
    EXPECT_FALSE(audio.hasDevice()) << "nothing opened before a request";
    // A request that plays nothing is enough to open the device.
    audio.stopAllEffects();
    if (!audio.hasDevice())
        GTEST_SKIP() << "no audio device, not even the dummy driver";
    audio.end();
    EXPECT_FALSE(audio.hasDevice());
    // end() also drops the wish to open on first use, or this request would open the device again.
    audio.stopAllEffects();
    EXPECT_FALSE(audio.hasDevice()) << "after end() the front end stays silent";
}

TEST_F(AudioTest, DeviceBackendReadsThroughTheHookOnceAndSurvivesBadFiles)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // a device every machine has
    Audio& audio = Audio::instance();
    if (!audio.openDevice())
        GTEST_SKIP() << "no audio device, not even the dummy driver";
    const std::string wav = writeWav("test_audio_click.wav");
    std::vector<std::string> reads;
    // Only notes the path and leaves the bytes as they are; returning true lets the read succeed
    // with them.
    eng::FileUtils::instance().setReadHook([&reads](const std::string& path, std::vector<unsigned char>&) {
        reads.push_back(path);
        return true;
    });

    audio.preloadEffect(wav);
    audio.playEffect(wav, false, 1, 1, 0.5f);
    audio.playEffect(wav, true);
    EXPECT_EQ(reads, std::vector<std::string>{wav}) << "an effect is read once and kept";

    // The second call differs only in its loop flag, so it must reuse the loaded music: one read
    // for the effect plus one for the music makes two.
    audio.playMusic(wav, true);
    audio.playMusic(wav, false);
    EXPECT_EQ(reads.size(), 2u) << "replaying the current music does not read it again";

    // A missing file still gets a real id, and the device must remain usable for the calls that
    // follow.
    EXPECT_NE(audio.playEffect("no-such-effect.wav"), 0u);
    audio.playMusic("no-such-music.mp3", true);
    audio.stopAllEffects();
    audio.end();
    EXPECT_FALSE(audio.hasDevice());
}
