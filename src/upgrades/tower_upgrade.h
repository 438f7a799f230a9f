// TOWER_UPGRADE: the battle's upgrades: rarity upgrades, maximum hit points and regeneration for
// gold, permanent upgrades for diamonds. For now it carries the levels the combat code reads; the
// upgrade page fills in the rest.
#pragma once

#include <string>

#include "core/singleton.h"

namespace rimguard {

class TOWER_UPGRADE : public SingleTon<TOWER_UPGRADE> {
public:
    int _UPGRADE_NORMAL = 0, _UPGRADE_MAGIC = 0, _UPGRADE_RARE = 0, _UPGRADE_UNIQUE = 0, _UPGRADE_EPIC = 0;
    int _UPGRADE_HP_MAX = 0;
    int _UPGRADE_HP_REGEN = 0;

    // Applies the upgrade levels at battle start.
    void SET_UPGRADE();
    // The flat damage bonus of a rarity's upgrade ("NORMAL" .. "EPIC"): level x the rarity's step.
    int GET_UPGRADE(const std::string& _rate) const;
};

}  // namespace rimguard
