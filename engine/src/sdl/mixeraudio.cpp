// The SDL2_mixer audio backend: one music stream, decoded effects cached by name.
// The mixer and its codecs are loaded when a device is first opened, so a
// start-up that plays nothing yet (or a headless run) never maps them; where
// nothing can be loaded at run time (ENG_MIXER_LINKED), they are linked in.
#include "audiobackend.h"
#include "workerthreads.h"

#include "eng/audio.h"
#include "eng/fileutils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace eng {

namespace {

constexpr int kEffectChannels = 16;

// The formatter cannot settle on a layout for this list: each pass reflows it again.
// clang-format off
#define ENG_MIXER_FUNCTIONS(X)                                                                              \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(LoadMUS_RW) X(FreeMusic) X(PlayMusic) \
    X(HaltMusic) X(PauseMusic) X(ResumeMusic) X(LoadWAV_RW) X(FreeChunk) X(PlayChannel) X(HaltChannel)   \
    X(SetPanning) X(Volume)
// clang-format on

// The mixer's entry points, from the library loaded at run time.
struct Mixer {
#define ENG_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
    ENG_MIXER_FUNCTIONS(ENG_MIXER_FIELD)
#undef ENG_MIXER_FIELD
};

#ifdef ENG_MIXER_LINKED
const Mixer* mixer()
{
    static const Mixer linked = {
#define ENG_MIXER_LINK(name) &Mix_##name,
        ENG_MIXER_FUNCTIONS(ENG_MIXER_LINK)
#undef ENG_MIXER_LINK
    };
    return &linked;
}
#else
// The loaded mixer, or null (with one log line) when the library or one of
// its functions is missing. Loaded once, kept for the process.
const Mixer* mixer()
{
    static const Mixer* loaded = []() -> const Mixer* {
        void* library = SDL_LoadObject(ENG_MIXER_LIBRARY);
        if (!library) {
            std::fprintf(stderr, "Audio: cannot load %s (%s), playing silently\n", ENG_MIXER_LIBRARY, SDL_GetError());
            return nullptr;
        }
        static Mixer api;
        bool complete = true;
#define ENG_MIXER_LOAD(name)                                                                                           \
    api.name = reinterpret_cast<decltype(api.name)>(SDL_LoadFunction(library, "Mix_" #name));                          \
    complete = complete && api.name;
        ENG_MIXER_FUNCTIONS(ENG_MIXER_LOAD)
#undef ENG_MIXER_LOAD
        if (!complete) {
            std::fprintf(stderr, "Audio: %s lacks a function (%s), playing silently\n", ENG_MIXER_LIBRARY,
                         SDL_GetError());
            return nullptr;
        }
        return &api;
    }();
    return loaded;
}
#endif

class MixerBackend : public AudioBackend {
public:
    MixerBackend(const Mixer& mix, bool ownsSubsystem) : mix_(mix), ownsSubsystem_(ownsSubsystem) {}
    ~MixerBackend() override;

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override { mix_.HaltMusic(); }
    void pauseMusic() override { mix_.PauseMusic(); }
    void resumeMusic() override { mix_.ResumeMusic(); }
    void preloadEffect(const std::string& file) override { chunk(file); }
    void playEffect(const AudioRequest& request) override;
    void stopAllEffects() override { mix_.HaltChannel(-1); }

private:
    bool loadMusic(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);

    const Mixer& mix_;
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
    mix_.HaltChannel(-1);
    mix_.HaltMusic();
    for (auto& entry : chunks_)
        if (entry.second)
            mix_.FreeChunk(entry.second);
    if (music_)
        mix_.FreeMusic(music_);
    mix_.CloseAudio();
    mix_.Quit();
    if (ownsSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerBackend::loadMusic(const std::string& file)
{
    if (music_ && file == musicFile_)
        return true;
    if (music_) {
        mix_.HaltMusic();
        mix_.FreeMusic(music_);
        music_ = nullptr;
    }
    musicFile_ = file;
    if (!FileUtils::instance().readBytes(file, musicBytes_)) {
        std::fprintf(stderr, "Audio: cannot read music %s\n", file.c_str());
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    music_ = mix_.LoadMUS_RW(rw, 1);
    if (!music_)
        std::fprintf(stderr, "Audio: cannot decode music %s: %s\n", file.c_str(), SDL_GetError());
    return music_ != nullptr;
}

void MixerBackend::playMusic(const std::string& file, bool loop)
{
    if (loadMusic(file) && mix_.PlayMusic(music_, loop ? -1 : 1) != 0)
        std::fprintf(stderr, "Audio: cannot play music %s: %s\n", file.c_str(), SDL_GetError());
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
        loaded = mix_.LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!loaded)
            std::fprintf(stderr, "Audio: cannot decode effect %s: %s\n", file.c_str(), SDL_GetError());
    }
    chunks_[file] = loaded;
    return loaded;
}

void MixerBackend::playEffect(const AudioRequest& request)
{
    Mix_Chunk* sound = chunk(request.file);
    if (!sound)
        return;
    const int channel = mix_.PlayChannel(-1, sound, request.loop ? -1 : 0);
    if (channel < 0) {
        std::fprintf(stderr, "Audio: no free channel for %s\n", request.file.c_str());
        return;
    }
    const float pan = SDL_clamp(request.pan, -1.0f, 1.0f);
    const auto side = [](float share) { return static_cast<Uint8>(255 * SDL_clamp(share, 0.0f, 1.0f)); };
    mix_.SetPanning(channel, side(1 - pan), side(1 + pan));
    mix_.Volume(channel, static_cast<int>(MIX_MAX_VOLUME * SDL_clamp(request.gain, 0.0f, 1.0f)));
}

} // namespace

void preloadMixerBackend()
{
    // Detached: the process may end before it is done, and a later
    // createMixerBackend() simply waits for the same one-time load.
    if (ENG_WORKER_THREADS)
        std::thread([] { mixer(); }).detach();
}

std::unique_ptr<AudioBackend> createMixerBackend()
{
    const Mixer* mix = mixer();
    if (!mix)
        return nullptr;
    const bool ownsSubsystem = !SDL_WasInit(SDL_INIT_AUDIO);
    if (ownsSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "Audio: no audio device (%s), playing silently\n", SDL_GetError());
        return nullptr;
    }
    mix->Init(MIX_INIT_MP3 | MIX_INIT_OGG); // WAV needs no decoder; a missing one fails per file
    if (mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "Audio: cannot open the audio device (%s), playing silently\n", SDL_GetError());
        mix->Quit();
        if (ownsSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix->AllocateChannels(kEffectChannels);
    return std::make_unique<MixerBackend>(*mix, ownsSubsystem);
}

} // namespace eng
