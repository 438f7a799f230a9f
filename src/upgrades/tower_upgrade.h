// TOWER_UPGRADE: the battle's upgrades. Five rarity upgrades and two base upgrades (maximum hit
// points, regeneration) bought with battle gold on the upgrade page, and five permanent upgrades
// ("SHOP_NORMAL" .. "SHOP_EPIC" in the profile) bought with diamonds on the shop page. It owns
// the battle's upgrade levels and their prices, and the labels of both pages.
#pragma once

#include <cstdint>
#include <string>

#include "core/battle_events.h"
#include "core/singleton.h"
#include "engine/node.h"
#include "engine/ui/label.h"

namespace rimguard {

// The regeneration level whose interval is 1 second: it goes no further.
inline constexpr int32_t kRegenCap = 8;

class TOWER_UPGRADE : public SingleTon<TOWER_UPGRADE, UpgradeLevels> {
  public:
    // [SECTION] levels: 0 when the scene is created; the snapshot saves and restores them
    int32_t _UPGRADE_NORMAL = 0, _UPGRADE_MAGIC = 0, _UPGRADE_RARE = 0, _UPGRADE_UNIQUE = 0,
            _UPGRADE_EPIC = 0;
    int32_t _UPGRADE_HP_MAX = 0;
    int32_t _UPGRADE_HP_REGEN = 0;  // capped at level 8 (a 1-second interval)
    // [SECTION] gold price of the next level, always recomputed from the levels (never saved)
    int32_t _PRICE_NORMAL = 0, _PRICE_MAGIC = 0, _PRICE_RARE = 0, _PRICE_UNIQUE = 0, _PRICE_EPIC = 0;
    int32_t _PRICE_HP_MAX = 0, _PRICE_HP_REGEN = 0;
    // [SECTION] the upgrade page: current and next effect, and the price of each upgrade
    engine::Ref<engine::Label> NOTICE_NORMAL, NOTICE_MAGIC, NOTICE_RARE, NOTICE_UNIQUE, NOTICE_EPIC;
    engine::Ref<engine::Label> NOTICE_HP_MAX, NOTICE_HP_REGEN;
    engine::Ref<engine::Label> PRICE_NORMAL, PRICE_MAGIC, PRICE_RARE, PRICE_UNIQUE, PRICE_EPIC;
    engine::Ref<engine::Label> PRICE_HP_MAX, PRICE_HP_REGEN;
    // [SECTION] the shop page: the permanent level of each rarity as a percentage
    engine::Ref<engine::Label> NOTICE_INFINITY_NORMAL, NOTICE_INFINITY_MAGIC, NOTICE_INFINITY_RARE,
        NOTICE_INFINITY_UNIQUE, NOTICE_INFINITY_EPIC;

    // Battle scene start: SET_START, SET_UPGRADE, SET_INFINITY_UPGRADE.
    void start() override;
    // The seven gold prices from the levels; touches no label.
    void SET_START();
    // The prices again, and every gold-upgrade label. Runs after every change of a level.
    void SET_UPGRADE();
    // The five permanent levels from the profile, as "3%".
    void SET_INFINITY_UPGRADE();
    // The seven gold-upgrade buttons ("3_LABEL_NORMAL" .. "3_LABEL_EPIC", "3_LABEL_MAX_HP",
    // "3_LABEL_REGEN_HP"), by the pressed node's name. Short gold changes nothing.
    void UPGRADE(engine::Node& _name);
    // The five permanent-upgrade buttons ("3_LABEL_NORMAL" .. "3_LABEL_EPIC"): 25 diamonds a level.
    void UPGRADE_INFINITY(engine::Node& _name);
    // The flat damage bonus of a rarity's upgrade ("NORMAL" .. "EPIC"): level x 3, 7, 10, 14, 22;
    // 0 for any other text.
    int GET_UPGRADE(const std::string& _name) const override;
};

// Gold price of the next level of a rarity upgrade (rarity 0..4) at level L: 10 + L x the
// rarity's increase. 0 for another rarity.
int32_t rarity_upgrade_price(int32_t rarity, int32_t level);
// Gold price of the next maximum-hit-point level: 10 + 5 L; of the next regeneration level: 20 + 10 L.
int32_t hp_max_upgrade_price(int32_t level);
int32_t hp_regen_upgrade_price(int32_t level);
// The base maximum the battle started with plus the maximum-hit-point levels bought: relic 3's
// stat (truncated) + 5 x L + 100.
int32_t hp_max_shown(int32_t level);
// The regeneration interval the label shows at a level: 5 - (5 x L) / 10 seconds, in floats.
float regen_interval_shown(int32_t level);
// The label texts: "6   →   9", "105   →   110", "4.5   →   4" or "1 (MAX)".
std::string rarity_upgrade_notice(int32_t rarity, int32_t level);
std::string hp_max_upgrade_notice(int32_t level);
std::string hp_regen_upgrade_notice(int32_t level);

}  // namespace rimguard
