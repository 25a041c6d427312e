// The audio front end: logs each request, hands it to the backend, numbers effects.
#include "eng/audio.h"

#include "audiobackend.h"

namespace eng {

// Requests go into a bounded log first and then to the current backend. That backend starts as the
// silent base class and gives way to a mixer backend in openDevice(), called either directly or
// from backend() on the first request after openDeviceOnFirstUse(). end() puts the silent backend
// back, and takeRequests() hands over the log and empties it.
const char* audioOpName(AudioOp op)
{
    switch (op) {
    case AudioOp::PlayMusic: return "music";
    case AudioOp::StopMusic: return "stop_music";
    case AudioOp::PauseMusic: return "pause_music";
    case AudioOp::ResumeMusic: return "resume_music";
    case AudioOp::PreloadEffect: return "preload";
    case AudioOp::PlayEffect: return "effect";
    case AudioOp::StopAllEffects: return "stop_effects";
    case AudioOp::End: return "end";
    }
    return "?";
}

namespace {

AudioRequest request(AudioOp op, const std::string& file = {}, bool loop = false)
{
    AudioRequest r;
    r.op = op;
    r.file = file;
    r.loop = loop;
    return r;
}

} // namespace

Audio& Audio::instance()
{
    static Audio audio;
    return audio;
}

Audio::Audio() : backend_(std::make_unique<AudioBackend>()) {}

Audio::~Audio() = default;

bool Audio::openDevice()
{
    if (hasDevice_)
        return true;
    // On null the current backend stays in place and hasDevice_ stays false, so a later call tries
    // again.
    if (auto device = createMixerBackend()) {
        backend_ = std::move(device);
        hasDevice_ = true;
    }
    return hasDevice_;
}

void Audio::openDeviceOnFirstUse()
{
    if (hasDevice_ || deviceOnFirstUse_)
        return;
    deviceOnFirstUse_ = true;
    preloadMixerBackend();
}

void Audio::playMusic(const std::string& file, bool loop)
{
    record(request(AudioOp::PlayMusic, file, loop));
    backend().playMusic(file, loop);
}

void Audio::stopMusic()
{
    record(request(AudioOp::StopMusic));
    backend().stopMusic();
}

void Audio::pauseMusic()
{
    record(request(AudioOp::PauseMusic));
    backend().pauseMusic();
}

void Audio::resumeMusic()
{
    record(request(AudioOp::ResumeMusic));
    backend().resumeMusic();
}

void Audio::preloadEffect(const std::string& file)
{
    record(request(AudioOp::PreloadEffect, file));
    backend().preloadEffect(file);
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    const unsigned id = nextEffectId_++;
    // The unsigned counter wraps to 0 after its largest value; stepping on to 1 keeps 0 from being
    // the next id.
    if (nextEffectId_ == 0)
        nextEffectId_ = 1;
    AudioRequest effect = request(AudioOp::PlayEffect, file, loop);
    effect.pitch = pitch;
    effect.pan = pan;
    effect.gain = gain;
    effect.id = id;
    record(effect);
    backend().playEffect(effect);
    return id;
}

void Audio::stopAllEffects()
{
    record(request(AudioOp::StopAllEffects));
    backend().stopAllEffects();
}

void Audio::end()
{
    record(request(AudioOp::End));
    // Assigning destroys the old backend. With both flags cleared, either way of opening a device
    // works again afterwards.
    backend_ = std::make_unique<AudioBackend>();
    hasDevice_ = false;
    deviceOnFirstUse_ = false;
}

std::vector<AudioRequest> Audio::takeRequests()
{
    std::vector<AudioRequest> taken(log_.begin(), log_.end());
    log_.clear();
    return taken;
}

AudioBackend& Audio::backend()
{
    // The flag drops before the attempt, so a failed open is not repeated on each later request;
    // those go to the silent backend.
    if (deviceOnFirstUse_) {
        deviceOnFirstUse_ = false;
        openDevice();
    }
    return *backend_;
}

void Audio::record(AudioRequest request)
{
    // The oldest entry makes room, so the log stays within kLogCapacity even if nobody calls
    // takeRequests().
    if (log_.size() == kLogCapacity)
        log_.pop_front();
    log_.push_back(std::move(request));
}

} // namespace eng
