// The in-memory master volume and the current-audio slot.
#include "platform/audio.h"

namespace platform {
namespace {

// Holds the master volume as a plain number and lets audio() choose between the object given to
// set_audio and a built-in one.
class MemoryAudio : public Audio {
  public:
    explicit MemoryAudio(float v) : volume_(v) {}
    float master_volume() override { return volume_; }
    void set_master_volume(float v) override { volume_ = v; }

  private:
    float volume_;
};

Audio* g_audio = nullptr;

}  // namespace

std::unique_ptr<Audio> make_memory_audio(float volume) {
    return std::make_unique<MemoryAudio>(volume);
}

Audio& audio() {
    static MemoryAudio built_in(1.0f);
    return g_audio ? *g_audio : built_in;
}

// Set null before destroying the object, since audio() follows this bare pointer.
void set_audio(Audio* a) {
    g_audio = a;
}

}  // namespace platform
