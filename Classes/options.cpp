// The options file: one byte per switch, only bit 0 read.
#include "options.h"

#include "eng/fileutils.h"

#include <cerrno>
#include <cstdio>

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
    // A file far longer than its two bytes is no options file the game wrote.
    constexpr size_t kMaxBytes = 4096;
    std::vector<unsigned char> bytes;
    std::string why;
    using eng::FileUtils;
    bool read =
        !FileName_.empty() && FileUtils::readRegularFile(FileName_, bytes, kMaxBytes, FileUtils::Links::Refuse, &why);
    // A first start has none; anything else in its place is worth a line.
    if (!read && !FileName_.empty() && errno != ENOENT)
        std::fprintf(stderr, "pondaria: %s: %s, read as damaged\n", FileName_.c_str(), why.c_str());
    if (read && bytes.size() >= 2) {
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
}

void CGOptions::ToggleSoundFx()
{
    SoundFx_ = !SoundFx_;
    Changed_ = true;
}
