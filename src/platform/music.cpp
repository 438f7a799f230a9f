// The context's music player.
#include "platform/music.h"

#include "platform/context.h"

namespace platform {
MusicPlayer& music_player() {
    PlatformContext& c = context();
    return c.music_player ? *c.music_player : c.own_music_player;
}

}  // namespace platform
