// SDL2_mixer: one music stream for the tracks, mixing channels for the effects.
// The desktop loads SDL2_mixer when the device is first looked for, after the first frame: the
// library and the thirteen its decoders need (FluidSynth, JACK, Opus among them) are not loaded
// before the window shows the game. The page links it.
#include "window/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstdio>
#include <map>
#include <vector>

#include "platform/audio.h"
#include "platform/context.h"
#include "platform/music.h"

namespace app {
namespace {

// The SDL_mixer calls the sound makes, by their own names.
// clang-format off
#define RIMGUARD_MIXER_CALLS(X)                                                                   \
    X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels)          \
    X(Mix_MasterVolume) X(Mix_VolumeMusic)                                                      \
    X(Mix_LoadMUS) X(Mix_FreeMusic) X(Mix_PlayMusic) X(Mix_HaltMusic) X(Mix_PauseMusic)         \
    X(Mix_ResumeMusic) X(Mix_PlayingMusic) X(Mix_PausedMusic) X(Mix_GetMusicPosition)           \
    X(Mix_SetMusicPosition)                                                                     \
    X(Mix_LoadWAV) X(Mix_FreeChunk) X(Mix_VolumeChunk) X(Mix_PlayChannel) X(Mix_HaltChannel)
// clang-format on

struct Mixer {
#define RIMGUARD_MIXER_FIELD(name) decltype(&::name) name = nullptr;
    RIMGUARD_MIXER_CALLS(RIMGUARD_MIXER_FIELD)
#undef RIMGUARD_MIXER_FIELD
};

#ifndef __EMSCRIPTEN__
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
#endif

// SDL_mixer for the whole program, loaded at the first call; null with the reason when it cannot
// be had (the game then plays without sound).
const Mixer* load_mixer(std::string& error) {
    static std::string failure;
    static const Mixer* const mixer = []() -> const Mixer* {
        static Mixer m;
#ifdef __EMSCRIPTEN__
#define RIMGUARD_MIXER_LINKED(name) m.name = &::name;
        RIMGUARD_MIXER_CALLS(RIMGUARD_MIXER_LINKED)
#undef RIMGUARD_MIXER_LINKED
#else
        // Kept loaded for the program's life, like the window's other libraries.
        void* lib = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            failure = std::string(kMixerLibrary) + " cannot be loaded (" + (why ? why : "not found") +
                      "); the Debian package libsdl2-mixer-2.0-0 provides it";
            return nullptr;
        }
#define RIMGUARD_MIXER_LOOKED_UP(name)                               \
    m.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name)); \
    if (!m.name) {                                                   \
        failure = std::string(kMixerLibrary) + " has no " #name;     \
        return nullptr;                                              \
    }
        RIMGUARD_MIXER_CALLS(RIMGUARD_MIXER_LOOKED_UP)
#undef RIMGUARD_MIXER_LOOKED_UP
#endif
        return &m;
    }();
    if (!mixer) error = failure;
    return mixer;
}

}  // namespace

struct SdlAudio::Impl final : platform::Audio, platform::MusicPlayer {
    platform::DeferredMusicPlayer music;  // the program's music player, this once open
    bool attached = false;
    bool tried = false;  // open() was called
    std::string dir;
    bool opened = false;
    float volume = 1.0f;
    std::vector<Mix_Music*> clips;
    int selected = -1;
    bool loop = true;
    std::map<std::string, Mix_Chunk*> effects;

    bool subsystem = false;      // SDL's audio is up (also when no device would open)
    const Mixer* mix = nullptr;  // set once the device is open

    ~Impl() override {
        if (!opened) {
            if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        mix->Mix_HaltMusic();
        mix->Mix_HaltChannel(-1);
        for (Mix_Music* m : clips) mix->Mix_FreeMusic(m);
        for (auto& [name, c] : effects)
            if (c) mix->Mix_FreeChunk(c);
        mix->Mix_CloseAudio();
        mix->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // [SECTION] master volume: every channel and the music
    float master_volume() override { return volume; }
    void set_master_volume(float v) override {
        volume = v < 0 ? 0 : v > 1 ? 1 : v;
        if (!opened) return;
        mix->Mix_MasterVolume(static_cast<int>(volume * MIX_MAX_VOLUME));
        mix->Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME * 0.7f));
    }

    // [SECTION] music
    int load(const std::string& name) override {
        if (!opened) return -1;
        std::string path = dir + "/audio/" + name + ".ogg";
        Mix_Music* m = mix->Mix_LoadMUS(path.c_str());
        if (!m) {
            std::fprintf(stderr, "rimguard: no music %s: %s\n", path.c_str(), Mix_GetError());
            return -1;
        }
        clips.push_back(m);
        return static_cast<int>(clips.size()) - 1;
    }
    void select(int clip) override { selected = clip; }
    void play() override {
        if (selected < 0 || selected >= static_cast<int>(clips.size())) return;
        mix->Mix_PlayMusic(clips[static_cast<size_t>(selected)], loop ? -1 : 1);
        set_master_volume(volume);
    }
    void pause() override { mix->Mix_PauseMusic(); }
    void unpause() override { mix->Mix_ResumeMusic(); }
    bool playing() override { return opened && mix->Mix_PlayingMusic() && !mix->Mix_PausedMusic(); }
    void sync(float seconds) override {
        if (selected < 0 || !mix->Mix_PlayingMusic()) return;
        double at = mix->Mix_GetMusicPosition(clips[static_cast<size_t>(selected)]);
        if (at >= 0) mix->Mix_SetMusicPosition(at + seconds);
    }
    void set_pitch(float) override {}  // SDL_mixer plays at the file's own pitch
    void set_loop(bool on) override { loop = on; }

    void play_effect(const std::string& name) override {
        if (!opened || volume <= 0) return;
        auto it = effects.find(name);
        if (it == effects.end()) {
            std::string path = dir + "/audio/sfx/" + name + ".ogg";
            Mix_Chunk* c = mix->Mix_LoadWAV(path.c_str());
            if (!c)
                std::fprintf(stderr, "rimguard: no sound %s: %s\n", path.c_str(), Mix_GetError());
            else
                mix->Mix_VolumeChunk(c, MIX_MAX_VOLUME / 2);
            it = effects.emplace(name, c).first;
        }
        if (it->second) mix->Mix_PlayChannel(-1, it->second, 0);
    }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
    platform::PlatformContext& c = platform::context();
    if (c.audio == impl_.get()) c.audio = nullptr;
    if (c.music_player == &impl_->music) c.music_player = nullptr;
}

void SdlAudio::attach() {
    if (impl_->attached) return;
    impl_->attached = true;
    platform::context().music_player = &impl_->music;
}

bool SdlAudio::open(const std::string& asset_dir) {
    attach();
    if (impl_->tried) return impl_->opened;  // a device is looked for once
    impl_->tried = true;
    impl_->dir = asset_dir;
    impl_->volume = platform::audio().master_volume();
    std::string error;
    const Mixer* mix = load_mixer(error);
    if (!mix) {
        std::fprintf(stderr, "rimguard: no sound: %s\n", error.c_str());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "rimguard: no sound: %s\n", SDL_GetError());
        return false;
    }
    impl_->subsystem = true;
    mix->Mix_Init(MIX_INIT_OGG);
    if (mix->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Without a sound device the subsystem stays up until the end: closing it now would wait
        // up to a tenth of a second for SDL's device-watching thread, in the game's first frames.
        std::fprintf(stderr, "rimguard: no sound: %s\n", Mix_GetError());
        mix->Mix_Quit();
        return false;
    }
    mix->Mix_AllocateChannels(16);
    impl_->mix = mix;
    impl_->opened = true;
    impl_->set_master_volume(impl_->volume);
    platform::context().audio = impl_.get();
    impl_->music.open(*impl_);
    return true;
}

}  // namespace app
