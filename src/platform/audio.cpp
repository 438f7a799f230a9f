// The in-memory master volume, and the context's audio.
#include "platform/audio.h"

#include "platform/context.h"

namespace platform {
namespace {

// Keeps the master volume as a plain number in memory, and lets audio() choose between the
// context's replacement and its own default.
class MemoryAudio : public Audio {
  public:
    explicit MemoryAudio(float v) : volume_(v) {}
    float master_volume() override { return volume_; }
    void set_master_volume(float v) override { volume_ = v; }

  private:
    float volume_;
};

}  // namespace

std::unique_ptr<Audio> make_memory_audio(float volume) {
    return std::make_unique<MemoryAudio>(volume);
}

Audio& audio() {
    PlatformContext& c = context();
    // An audio put in by the program wins over the built-in one.
    return c.audio ? *c.audio : *c.own_audio;
}

}  // namespace platform
