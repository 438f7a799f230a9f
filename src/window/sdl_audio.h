// The window build's sound: SDL2_mixer behind the master volume (platform::Audio) and the music
// player with its short effects (platform::MusicPlayer). Tracks are assets/audio/NAME.ogg (the
// resource "Audio/NAME"), effects assets/audio/sfx/NAME.ogg. Without an audio device everything
// stays silent and the game goes on. The music player can be the program's before the device
// opens (attach(), then open() later): the music the game starts meanwhile starts when it opens.
#pragma once

#include <memory>
#include <string>

namespace app {

class SdlAudio {
  public:
    SdlAudio();
    ~SdlAudio();
    // Becomes the program's music player now, silent until open(); what the game asks of it
    // meanwhile is kept (platform::DeferredMusicPlayer).
    void attach();
    // Opens the device (attaching first when not yet) and becomes the program's audio (the master
    // volume); the music goes to the device. False (silent) when there is no device. Only the
    // first call looks for one; later calls say what it found.
    bool open(const std::string& asset_dir);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
