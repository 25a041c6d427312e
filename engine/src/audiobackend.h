// What the audio front end asks of a backend. The base plays nothing: it is
// the silent backend used until (or unless) an audio device is opened.
#pragma once

#include <memory>
#include <string>

namespace eng {

struct AudioRequest;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playMusic(const std::string& /*file*/, bool /*loop*/) {}
    virtual void stopMusic() {}
    virtual void pauseMusic() {}
    virtual void resumeMusic() {}
    virtual void preloadEffect(const std::string& /*file*/) {}
    virtual void playEffect(const AudioRequest& /*request*/) {}
    virtual void stopAllEffects() {}
};

/// The SDL2_mixer backend on the default device, or null (with one log line)
/// when there is no device.
std::unique_ptr<AudioBackend> createMixerBackend();
/// Starts loading the mixer's library on a worker, so that a later
/// createMixerBackend() finds it loaded.
void preloadMixerBackend();

} // namespace eng
