// MNG_RELIC: turns the level of each of the eight relics (profile keys "RELIC_LEVEL_0" .. "_7")
// into the number the battle uses, and gives the texts that describe the relics in the lobby.
// Every call reads the profile afresh, so a level change takes effect at the next call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/singleton.h"

namespace rimguard {

class MNG_RELIC : public SingleTon<MNG_RELIC> {
  public:
    // The stat of "RELIC_LEVEL_0" .. "RELIC_LEVEL_6" at the stored level L: relic 0 gives the
    // damage factor 1 + 0.1 L; relics 1, 4, 6 a fraction (0.05 L, 0.2 L, 0.05 L); relics 2, 3, 5 a
    // count (2 L, 10 L, L). Any other name, "RELIC_LEVEL_7" included, gives 0.
    float GET_RELIC_STAT(const std::string& _name);
    // The same, except that relic 0 gives its bonus alone (0.1 L).
    float GET_RELIC_STAT_NOTICE(const std::string& _name);
};

// The board text of relic n (0..7) at a level: its description, the level times the relic's
// step as an integer, and "%" for relics 0, 1, 4 and 6 ("총 데미지 증가 +30%"), in the current
// language. Empty for other n.
std::string relic_description(int32_t n, int32_t level);
}  // namespace rimguard
