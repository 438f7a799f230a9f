// The device's music player and short sound effects. The window build puts SDL2_mixer behind it;
// without a window (the headless runner, tests) the silent player plays nothing and only counts
// what it was asked. Both are under the master volume of platform::audio().
#pragma once

#include <string>

namespace platform {

class MusicPlayer {
  public:
    virtual ~MusicPlayer() = default;
    // Loads the audio resource "Audio/" + name; a clip id (>= 0), or -1 when it cannot be loaded.
    virtual int load(const std::string& name) = 0;
    virtual void select(int clip) = 0;
    virtual void play() = 0;  // the selected clip from its beginning
    virtual void pause() = 0;
    virtual void unpause() = 0;
    virtual bool playing() = 0;
    virtual void sync(float seconds) = 0;  // moves the position forward
    virtual void set_pitch(float pitch) = 0;
    virtual void set_loop(bool loop) = 0;
    // A short effect by name ("TAP", "MERGE"), mixed over the music.
    virtual void play_effect(const std::string& name) = 0;
};

// Plays nothing; counts loads so tests can see a track loaded once.
class SilentMusicPlayer : public MusicPlayer {
  public:
    int loads = 0;
    int effects = 0;
    std::string last_effect;
    int selected = -1;
    bool is_playing = false;
    int load(const std::string&) override { return loads++; }
    void select(int clip) override { selected = clip; }
    void play() override { is_playing = selected >= 0; }
    void pause() override { is_playing = false; }
    void unpause() override { is_playing = selected >= 0; }
    bool playing() override { return is_playing; }
    void sync(float) override {}
    void set_pitch(float) override {}
    void set_loop(bool) override {}
    void play_effect(const std::string& name) override {
        ++effects;
        last_effect = name;
    }
};

MusicPlayer& music_player();  // the player of the context bound to this thread (a silent one unless set)

}  // namespace platform
