// Music and effects through the engine's audio facility.
#include "audio.h"

// Audio asks the switches; the switches know nothing of audio.
#include "options.h"

#include "eng/audio.h"

namespace {
const char kClick[] = "ButtonClick.wav";
const char kFail[] = "Fail.mp3";
} // namespace

CAudio* CAudio::Instance()
{
    static CAudio audio;
    return &audio;
}

CAudio::CAudio()
{
    eng::Audio::instance().preloadEffect(kClick);
    eng::Audio::instance().preloadEffect(kFail);
}

CAudio::~CAudio()
{
    eng::Audio::instance().end();
}

void CAudio::PlayMusic(const char* file, bool loop)
{
    CurMusic_ = file;
    if (CGOptions::Instance()->GetMusic())
        eng::Audio::instance().playMusic(CurMusic_, loop);
}

void CAudio::StartMusic()
{
    PlayMusic("background.mp3", true);
}

void CAudio::TurnMusic(bool on)
{
    if (!on)
        eng::Audio::instance().stopMusic();
    else if (!CurMusic_.empty())
        PlayMusic(std::string(CurMusic_).c_str(), true); // a copy: PlayMusic assigns CurMusic_
}

void CAudio::ToggleMusic()
{
    CGOptions::Instance()->ToggleMusic();
    TurnMusic(CGOptions::Instance()->GetMusic());
}

unsigned CAudio::PlaySoundFx(const char* file, bool loop)
{
    if (!CGOptions::Instance()->GetSoundFx())
        return 0;
    return eng::Audio::instance().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void CAudio::ButtonClick()
{
    PlaySoundFx(kClick, false);
}

void CAudio::Fail()
{
    PlaySoundFx(kFail, false);
}

void CAudio::Pause()
{
    eng::Audio::instance().stopAllEffects();
    eng::Audio::instance().pauseMusic();
}

void CAudio::Resume()
{
    eng::Audio::instance().resumeMusic();
}
