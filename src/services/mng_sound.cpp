// MNG_SOUND: slots of loaded tracks and the one player; the short effects.
#include "services/mng_sound.h"

#include <map>

#include "engine/engine.h"
#include "platform/music.h"

namespace rimguard {

// Slots fill front to back and are never emptied here, so the first empty slot means the track is
// not loaded yet, and a slot already holding the name is reused without a second load. With two
// slots, "BGM_MAIN" takes 0 and "BGM_GAME" takes 1; a third name runs off the end and the
// selection stays.
void MNG_SOUND::MusicSet(const std::string& _music) {
    for (size_t i = 0; i < SOUND_LIST.size(); ++i) {
        std::optional<SoundClip>& slot = SOUND_LIST[i];
        if (!slot) {
            int id = platform::music_player().load(_music);
            if (id < 0) return;  // a missing file leaves the slot empty and the selection as it was
            slot = SoundClip{_music, id};
        } else if (slot->name != _music) {
            continue;
        }
        selected = static_cast<int>(i);
        platform::music_player().select(slot->id);
        return;
    }
}

void MNG_SOUND::MusicSet(int _music) {
    if (_music < 0 || _music >= static_cast<int>(SOUND_LIST.size()) ||
        !SOUND_LIST[static_cast<size_t>(_music)])
        return;
    selected = _music;
    platform::music_player().select(SOUND_LIST[static_cast<size_t>(_music)]->id);
}

// Empty slots are skipped by the index form, so the last loaded slot ends up selected.
void MNG_SOUND::MusicSet() {
    for (size_t i = 0; i < SOUND_LIST.size(); ++i) MusicSet(static_cast<int>(i));
}

void MNG_SOUND::MusicPlay() {
    if (selected >= 0) platform::music_player().play();
}
void MNG_SOUND::MusicSync(float _sync) {
    platform::music_player().sync(_sync);
}
void MNG_SOUND::MusicPause() {
    platform::music_player().pause();
}
void MNG_SOUND::MusicUnPause() {
    platform::music_player().unpause();
}
bool MNG_SOUND::MusicIsPlay() {
    return platform::music_player().playing();
}
void MNG_SOUND::MusicSetPitch(float _pitch) {
    platform::music_player().set_pitch(_pitch);
}
void MNG_SOUND::MusicSetLoop(bool _loop) {
    platform::music_player().set_loop(_loop);
}

// When the track cannot be loaded, the earlier selection stays and is what gets played; with
// nothing selected, MusicPlay() does nothing.
void play_music(const std::string& track) {
    MNG_SOUND* sound = MNG_SOUND::H();
    if (!sound) return;
    sound->MusicSet(track);
    sound->MusicPlay();
}

void play_effect(const std::string& name) {
    thread_local std::map<std::string, double> last;  // of this thread's game
    double now = engine::Engine::current_or_null() ? engine::eng().unscaled_time() : 0.0;
    auto it = last.find(name);
    // A dropped repeat does not renew the time: after a sound at 1.00, one at 1.05 is dropped and
    // one at 1.07 plays. The last test lets a sound through when the clock has gone back, as with
    // a new engine on this thread.
    if (it != last.end() && now - it->second < 0.06 && now >= it->second) return;
    last[name] = now;
    platform::music_player().play_effect(name);
}

}  // namespace rimguard
