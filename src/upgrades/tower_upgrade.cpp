// Rarity upgrade bonuses.
#include "upgrades/tower_upgrade.h"

#include "core/mng_enum.h"

namespace rimguard {

void TOWER_UPGRADE::SET_UPGRADE() {}

int TOWER_UPGRADE::GET_UPGRADE(const std::string& _rate) const {
    if (_rate == "NORMAL") return _UPGRADE_NORMAL * UPGRADE::NORMAL;
    if (_rate == "MAGIC") return _UPGRADE_MAGIC * UPGRADE::MAGIC;
    if (_rate == "RARE") return _UPGRADE_RARE * UPGRADE::RARE;
    if (_rate == "UNIQUE") return _UPGRADE_UNIQUE * UPGRADE::UNIQUE;
    if (_rate == "EPIC") return _UPGRADE_EPIC * UPGRADE::EPIC;
    return 0;
}

}  // namespace rimguard
