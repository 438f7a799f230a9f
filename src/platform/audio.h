// The master audio volume of the device: one number from 0 (silent) to 1 (full). The game's
// sound switch reads and writes it; the window build can put its mixer behind this interface.
// audio() is the context's (platform/context.h): a plain in-memory volume starting at 1 unless the
// program puts another there.
#pragma once

#include <memory>

namespace platform {

class Audio {
  public:
    virtual ~Audio() = default;
    virtual float master_volume() = 0;
    virtual void set_master_volume(float volume) = 0;
};

// A volume kept in memory, starting at `volume`.
std::unique_ptr<Audio> make_memory_audio(float volume = 1.0f);

Audio& audio();  // the audio of the context bound to this thread

}  // namespace platform
