// The device's music player and short sound effects. The window build puts SDL2_mixer behind it;
// without a window (the headless runner, tests) the silent player plays nothing and only counts
// what it was asked. Both are under the master volume of platform::audio().
#pragma once

#include <string>
#include <vector>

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

// The player of a device that opens later (the window's sound opens after its first frame is
// shown). Until open() it plays nothing and keeps what the game asks for: the tracks loaded, the
// one selected, the loop and pitch, whether the music was started or paused. open() loads those
// tracks on the device and starts the music the game had started, so the lobby's music begins
// when the device opens; from then on every call goes to the device. Its clip ids are its own and
// stay valid across open(). Effects asked for before open() are not played: a tap's sound plays
// at the tap or not at all. Never opened (no device), it is a silent player.
class DeferredMusicPlayer : public MusicPlayer {
  public:
    void open(MusicPlayer& device);
    bool is_open() const { return device_ != nullptr; }

    int load(const std::string& name) override;
    void select(int clip) override;
    void play() override;
    void pause() override;
    void unpause() override;
    bool playing() override;
    void sync(float seconds) override;
    void set_pitch(float pitch) override;
    void set_loop(bool loop) override;
    void play_effect(const std::string& name) override;

  private:
    int device_clip(int clip) const;

    MusicPlayer* device_ = nullptr;   // not owned; null until open()
    std::vector<std::string> names_;  // by clip id
    std::vector<int> device_ids_;     // by clip id, once open: the device's id, -1 when it failed
    int selected_ = -1;
    bool started_ = false;  // play() was called: the music runs (or is paused)
    bool paused_ = false;
    bool loop_ = true;
    float pitch_ = 1.0f;
};

MusicPlayer& music_player();  // the player of the context bound to this thread (a silent one unless set)

}  // namespace platform
