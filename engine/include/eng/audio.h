// Background music and sound effects, with a log of every request so that
// tests and a headless host can see what the game asked to hear.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend;

enum class AudioOp {
    PlayMusic,      ///< "music"
    StopMusic,      ///< "stop_music"
    PauseMusic,     ///< "pause_music"
    ResumeMusic,    ///< "resume_music"
    PreloadEffect,  ///< "preload"
    PlayEffect,     ///< "effect"
    StopAllEffects, ///< "stop_effects"
    End,            ///< "end"
};

/// The stable short name of an operation, as a host writes it out.
const char* audioOpName(AudioOp op);

/// One request as the game made it; fields an operation does not take keep
/// their defaults (empty file, no loop, pitch 1, pan 0, gain 1, id 0).
struct AudioRequest {
    AudioOp op = AudioOp::End;
    std::string file;
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    unsigned id = 0; ///< the id a PlayEffect returned
};

/// The one audio front end. It starts silent (no device is opened until a
/// host asks for one), so headless runs and tests never need a sound card.
/// Every request is logged whatever the backend; the log keeps the latest
/// `kLogCapacity` requests so a host that never reads it stays bounded.
/// Sound files are read through FileUtils, so the read hook applies.
/// Main thread only.
class Audio {
public:
    static constexpr std::size_t kLogCapacity = 1024;

    static Audio& instance();
    ~Audio();

    /// Plays through the audio device from now on; false (and still silent,
    /// with one log line) when no device can be opened.
    bool openDevice();
    /// Opens the device (as openDevice) at the first request instead of now,
    /// so a start-up that plays nothing yet does not wait for the mixer; the
    /// mixer's library loads meanwhile on a worker.
    void openDeviceOnFirstUse();
    bool hasDevice() const { return hasDevice_; }

    /// Starts `file` from its beginning, forever when `loop`, else once.
    /// Asking again for the current file restarts it without reading it again.
    void playMusic(const std::string& file, bool loop);
    /// Stops the music but keeps its data for the next play.
    void stopMusic();
    void pauseMusic();
    void resumeMusic();

    /// Reads and decodes an effect ahead of its first play.
    void preloadEffect(const std::string& file);
    /// Plays an effect (pan -1 left .. 1 right, gain 0..1; the device
    /// backend cannot change pitch and plays it unchanged). Returns a fresh
    /// id, never 0, even when the file cannot be played.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
    void stopAllEffects();

    /// Stops everything, releases all sound data and closes the device; the
    /// front end stays usable and silent.
    void end();

    const std::deque<AudioRequest>& requests() const { return log_; }
    /// The logged requests, oldest first; the log is empty afterwards.
    std::vector<AudioRequest> takeRequests();

private:
    Audio();
    void record(AudioRequest request);
    AudioBackend& backend();

    std::unique_ptr<AudioBackend> backend_;
    bool hasDevice_ = false;
    bool deviceOnFirstUse_ = false;
    unsigned nextEffectId_ = 1;
    std::deque<AudioRequest> log_;
};

} // namespace eng
