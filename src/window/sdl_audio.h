// The window build's sound: SDL2_mixer behind the master volume (platform::Audio) and the music
// player with its short effects (platform::MusicPlayer). Tracks are assets/audio/NAME.ogg (the
// resource "Audio/NAME"), effects assets/audio/sfx/NAME.ogg. Without an audio device everything
// stays silent and the game goes on.
#pragma once

#include <memory>
#include <string>

namespace app {

class SdlAudio {
  public:
    SdlAudio();
    ~SdlAudio();
    // Opens the device and becomes the program's audio and music player; false (silent) when
    // there is no device.
    bool open(const std::string& asset_dir);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
