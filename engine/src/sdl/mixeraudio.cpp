// The SDL2_mixer audio backend: one music stream, decoded effects cached by name.
#include "audiobackend.h"
#include "eng/audio.h"
#include "eng/fileutils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <map>
#include <vector>

namespace eng {

namespace {

constexpr int kEffectChannels = 16;

class MixerBackend : public AudioBackend {
public:
    explicit MixerBackend(bool ownsSubsystem) : ownsSubsystem_(ownsSubsystem) {}
    ~MixerBackend() override;

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void preloadEffect(const std::string& file) override { chunk(file); }
    void playEffect(const AudioRequest& request) override;
    void stopAllEffects() override { Mix_HaltChannel(-1); }

private:
    bool loadMusic(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);

    bool ownsSubsystem_;
    std::string musicFile_;
    std::vector<unsigned char> musicBytes_; // the stream reads from them while it plays
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_; // null: could not be loaded, logged once
};

MixerBackend::~MixerBackend()
{
    // At process exit SDL may already be shut down; then there is nothing left to free.
    if (!SDL_WasInit(SDL_INIT_AUDIO))
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : chunks_)
        if (entry.second)
            Mix_FreeChunk(entry.second);
    if (music_)
        Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerBackend::loadMusic(const std::string& file)
{
    if (music_ && file == musicFile_)
        return true;
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicFile_ = file;
    if (!FileUtils::instance().readBytes(file, musicBytes_)) {
        std::fprintf(stderr, "Audio: cannot read music %s\n", file.c_str());
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    music_ = Mix_LoadMUS_RW(rw, 1);
    if (!music_)
        std::fprintf(stderr, "Audio: cannot decode music %s: %s\n", file.c_str(), Mix_GetError());
    return music_ != nullptr;
}

void MixerBackend::playMusic(const std::string& file, bool loop)
{
    if (loadMusic(file) && Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        std::fprintf(stderr, "Audio: cannot play music %s: %s\n", file.c_str(), Mix_GetError());
}

Mix_Chunk* MixerBackend::chunk(const std::string& file)
{
    auto found = chunks_.find(file);
    if (found != chunks_.end())
        return found->second;
    Mix_Chunk* loaded = nullptr;
    std::vector<unsigned char> bytes;
    if (!FileUtils::instance().readBytes(file, bytes)) {
        std::fprintf(stderr, "Audio: cannot read effect %s\n", file.c_str());
    } else {
        loaded = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!loaded)
            std::fprintf(stderr, "Audio: cannot decode effect %s: %s\n", file.c_str(), Mix_GetError());
    }
    chunks_[file] = loaded;
    return loaded;
}

void MixerBackend::playEffect(const AudioRequest& request)
{
    Mix_Chunk* sound = chunk(request.file);
    if (!sound)
        return;
    const int channel = Mix_PlayChannel(-1, sound, request.loop ? -1 : 0);
    if (channel < 0) {
        std::fprintf(stderr, "Audio: no free channel for %s\n", request.file.c_str());
        return;
    }
    const float pan = SDL_clamp(request.pan, -1.0f, 1.0f);
    const auto side = [](float share) { return static_cast<Uint8>(255 * SDL_clamp(share, 0.0f, 1.0f)); };
    Mix_SetPanning(channel, side(1 - pan), side(1 + pan));
    Mix_Volume(channel, static_cast<int>(MIX_MAX_VOLUME * SDL_clamp(request.gain, 0.0f, 1.0f)));
}

} // namespace

std::unique_ptr<AudioBackend> createMixerBackend()
{
    const bool ownsSubsystem = !SDL_WasInit(SDL_INIT_AUDIO);
    if (ownsSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "Audio: no audio device (%s), playing silently\n", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG); // WAV needs no decoder; a missing one fails per file
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "Audio: cannot open the audio device (%s), playing silently\n", Mix_GetError());
        Mix_Quit();
        if (ownsSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kEffectChannels);
    return std::make_unique<MixerBackend>(ownsSubsystem);
}

} // namespace eng
