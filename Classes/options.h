// The player's two switches, music and sound effects, kept in the two-byte
// file "options.dat" in the writable directory.
#pragma once

#include <string>

class CGOptions {
public:
    /// The first call loads the file (both switches on when it cannot).
    static CGOptions* Instance();

    /// The writable directory followed directly by `name`.
    void SetFileName(const char* name);
    /// True when both bytes were read; otherwise both switches are on.
    bool Load();
    /// Writes the file (atomically) once a switch was toggled; true when written.
    bool Save();

    bool GetMusic() const { return Music_; }
    bool GetSoundFx() const { return SoundFx_; }
    /// Only the switch: CAudio::ToggleMusic also starts or stops the music.
    void ToggleMusic();
    void ToggleSoundFx();

private:
    CGOptions();

    bool Music_ = true;
    bool SoundFx_ = true;
    bool Changed_ = false; // never cleared: every later Save writes again
    std::string FileName_;
};
