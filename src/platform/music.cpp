// The current music player.
#include "platform/music.h"

namespace platform {
namespace {
MusicPlayer* current = nullptr;
}

MusicPlayer& music_player() {
    static SilentMusicPlayer silent;
    return current ? *current : silent;
}

void set_music_player(MusicPlayer* p) {
    current = p;
}

}  // namespace platform
