// How combat code reaches the managers of other modules without risking a missing one: relic
// stats (stateless, so they are read through a spare instance when the scene has no MNG_RELIC)
// and the game-speed factor of the shared battle state (1 without one).
#pragma once

#include <string>

#include "core/mng_object.h"
#include "core/mng_relic.h"

namespace rimguard::combat {

// MNG_RELIC.GET_RELIC_STAT of the loaded scene, or of a spare instance when there is none.
inline float relic_stat(const std::string& name) {
    if (MNG_RELIC* r = MNG_RELIC::H()) return r->GET_RELIC_STAT(name);
    static MNG_RELIC spare;  // reads the profile only
    return spare.GET_RELIC_STAT(name);
}

// MNG_OBJECT._GAME_SPEED as a float factor, never below 1 (a broken value must not stop time).
inline float game_speed() {
    MNG_OBJECT* obj = MNG_OBJECT::H();
    return obj && obj->_GAME_SPEED >= 1 ? static_cast<float>(obj->_GAME_SPEED) : 1.0f;
}

}  // namespace rimguard::combat
