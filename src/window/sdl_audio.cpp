// SDL2_mixer: one music stream for the tracks, mixing channels for the effects.
#include "window/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <map>
#include <vector>

#include "platform/audio.h"
#include "platform/context.h"
#include "platform/music.h"

namespace app {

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

    bool subsystem = false;  // SDL's audio is up (also when no device would open)

    ~Impl() override {
        if (!opened) {
            if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (Mix_Music* m : clips) Mix_FreeMusic(m);
        for (auto& [name, c] : effects)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // [SECTION] master volume: every channel and the music
    float master_volume() override { return volume; }
    void set_master_volume(float v) override {
        volume = v < 0 ? 0 : v > 1 ? 1 : v;
        if (!opened) return;
        Mix_MasterVolume(static_cast<int>(volume * MIX_MAX_VOLUME));
        Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME * 0.7f));
    }

    // [SECTION] music
    int load(const std::string& name) override {
        if (!opened) return -1;
        std::string path = dir + "/audio/" + name + ".ogg";
        Mix_Music* m = Mix_LoadMUS(path.c_str());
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
        Mix_PlayMusic(clips[static_cast<size_t>(selected)], loop ? -1 : 1);
        set_master_volume(volume);
    }
    void pause() override { Mix_PauseMusic(); }
    void unpause() override { Mix_ResumeMusic(); }
    bool playing() override { return opened && Mix_PlayingMusic() && !Mix_PausedMusic(); }
    void sync(float seconds) override {
        if (selected < 0 || !Mix_PlayingMusic()) return;
        double at = Mix_GetMusicPosition(clips[static_cast<size_t>(selected)]);
        if (at >= 0) Mix_SetMusicPosition(at + seconds);
    }
    void set_pitch(float) override {}  // SDL_mixer plays at the file's own pitch
    void set_loop(bool on) override { loop = on; }

    void play_effect(const std::string& name) override {
        if (!opened || volume <= 0) return;
        auto it = effects.find(name);
        if (it == effects.end()) {
            std::string path = dir + "/audio/sfx/" + name + ".ogg";
            Mix_Chunk* c = Mix_LoadWAV(path.c_str());
            if (!c)
                std::fprintf(stderr, "rimguard: no sound %s: %s\n", path.c_str(), Mix_GetError());
            else
                Mix_VolumeChunk(c, MIX_MAX_VOLUME / 2);
            it = effects.emplace(name, c).first;
        }
        if (it->second) Mix_PlayChannel(-1, it->second, 0);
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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "rimguard: no sound: %s\n", SDL_GetError());
        return false;
    }
    impl_->subsystem = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Without a sound device the subsystem stays up until the end: closing it now would wait
        // up to a tenth of a second for SDL's device-watching thread, in the game's first frames.
        std::fprintf(stderr, "rimguard: no sound: %s\n", Mix_GetError());
        Mix_Quit();
        return false;
    }
    Mix_AllocateChannels(16);
    impl_->opened = true;
    impl_->set_master_volume(impl_->volume);
    platform::context().audio = impl_.get();
    impl_->music.open(*impl_);
    return true;
}

}  // namespace app
