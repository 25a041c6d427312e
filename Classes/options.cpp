// The options file: one byte per switch, only bit 0 read.
#include "options.h"

// options and audio use each other on purpose: toggling the music switch
// starts or stops the music, and the sound asks the switches whether to play.
#include "audio.h"

#include "eng/fileutils.h"

#include <fstream>

CGOptions* CGOptions::Instance()
{
    static CGOptions options;
    return &options;
}

CGOptions::CGOptions()
{
    SetFileName("options.dat");
    Load();
}

void CGOptions::SetFileName(const char* name)
{
    FileName_ = eng::FileUtils::instance().writablePath() + name;
}

bool CGOptions::Load()
{
    char bytes[2];
    std::ifstream in;
    if (!FileName_.empty())
        in.open(FileName_, std::ios::binary);
    if (in.read(bytes, sizeof bytes)) {
        Music_ = bytes[0] & 1;
        SoundFx_ = bytes[1] & 1;
        return true;
    }
    Music_ = SoundFx_ = true;
    return false;
}

bool CGOptions::Save()
{
    if (!Changed_ || FileName_.empty())
        return false;
    const unsigned char bytes[2] = {static_cast<unsigned char>(Music_), static_cast<unsigned char>(SoundFx_)};
    return eng::FileUtils::writeFileAtomically(FileName_, bytes, sizeof bytes);
}

void CGOptions::ToggleMusic()
{
    Music_ = !Music_;
    Changed_ = true;
    CAudio::Instance()->TurnMusic(Music_);
}

void CGOptions::ToggleSoundFx()
{
    SoundFx_ = !SoundFx_;
    Changed_ = true;
}
