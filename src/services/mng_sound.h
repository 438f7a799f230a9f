// MNG_SOUND: the music. Tracks ("BGM_MAIN" in the lobby, "BGM_GAME" in battles) are loaded on
// first use into a short list of slots, front to back, and one player plays the selected one.
// play_effect() gives the short sounds of taps, draws, merges, shots, kills, the boss, the fever
// and the result, a few a second at most per kind. Muting is the master volume's affair.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"

namespace rimguard {

struct SoundClip {
    std::string name;  // the track name
    int id = -1;       // the player's clip id
};

class MNG_SOUND : public SingleTon<MNG_SOUND> {
  public:
    explicit MNG_SOUND(int slots = 2) : SOUND_LIST(static_cast<size_t>(slots)) {}

    std::vector<std::optional<SoundClip>> SOUND_LIST;
    int selected = -1;  // slot of the selected clip, -1 for none

    void MusicSet(const std::string& _music);
    void MusicSet(int _music);
    void MusicSet();
    void MusicPlay();
    void MusicSync(float _sync);
    void MusicPause();
    void MusicUnPause();
    bool MusicIsPlay();
    void MusicSetPitch(float _pitch);
    void MusicSetLoop(bool _loop);
};

// Selects and starts a track on the kept MNG_SOUND (the lobby and the battle start call it).
void play_music(const std::string& track);
// A short effect by name; the same effect at most once every 60 ms.
void play_effect(const std::string& name);

}  // namespace rimguard
