// The game's one gateway to music and sound effects: obeys the player's two
// switches and remembers the current music so it can be switched back on.
#pragma once

#include <string>

class CAudio {
public:
    /// The first call preloads the click, then the failure sound.
    static CAudio* Instance();
    /// Shuts the engine's audio down.
    ~CAudio();

    /// Records `file` as the current music; plays it only while music is on.
    void PlayMusic(const char* file, bool loop);
    /// The looping background music.
    void StartMusic();
    /// On: restarts the current music, looping, if there is one. Off: stops
    /// it, keeping its data.
    void TurnMusic(bool on);
    /// Flips the player's music switch and turns the music to match.
    void ToggleMusic();
    /// The engine's effect id, or 0 (never a valid id) while effects are off.
    unsigned PlaySoundFx(const char* file, bool loop);
    void ButtonClick();
    void Fail();
    /// Effects stop for good; only the music resumes.
    void Pause();
    void Resume();

    CAudio(const CAudio&) = delete;
    CAudio& operator=(const CAudio&) = delete;

private:
    CAudio();

    std::string CurMusic_;
};
