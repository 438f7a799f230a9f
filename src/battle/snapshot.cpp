// The session snapshot on MNG_GAME: saving an unfinished battle into the profile and resuming it.
// For now only the settings page's save button lands here; saving and leaving come with the
// snapshot rules.
#include "battle/mng_game.h"

namespace rimguard {

void MNG_GAME::SAVE_GAME() {
    // Hook: write the snapshot, then return to the lobby.
}

}  // namespace rimguard
