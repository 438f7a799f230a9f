// TOWER_UPGRADE: the battle's upgrades. Five rarity upgrades and two base upgrades (maximum hit
// points, regeneration) bought with battle gold on the upgrade page, and five permanent upgrades
// ("SHOP_NORMAL" .. "SHOP_EPIC" in the profile) bought with diamonds on the shop page. It owns
// the battle's upgrade levels and their prices, and the labels of both pages, in arrays by the
// upgrades' order; the fields keep their names (_UPGRADE_NORMAL, PRICE_HP_MAX) over them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/battle_events.h"
#include "core/mng_enum.h"
#include "core/singleton.h"
#include "core/tower_id.h"
#include "engine/node.h"
#include "engine/ui/label.h"

namespace rimguard {

// The regeneration level whose interval is 1 second: it goes no further.
inline constexpr int32_t kRegenCap = 8;

// The seven gold upgrades in their fixed order (the snapshot's, the upgrade page's): the five
// rarities by RATE value, then the base's maximum hit points and its regeneration.
inline constexpr int32_t kHpMaxUpgrade = rarity_count;
inline constexpr int32_t kHpRegenUpgrade = rarity_count + 1;
inline constexpr int32_t kGoldUpgradeCount = rarity_count + 2;

// The name of a gold upgrade in its fields, labels and snapshot key ("_UPGRADE_NORMAL",
// "PRICE_HP_MAX"): "NORMAL" .. "EPIC", "HP_MAX", "HP_REGEN".
constexpr std::string_view gold_upgrade_name(int32_t upgrade) {
    if (upgrade == kHpMaxUpgrade) return "HP_MAX";
    if (upgrade == kHpRegenUpgrade) return "HP_REGEN";
    return rarity_name(upgrade);
}

// One gold upgrade.
struct GoldUpgrade {
    int32_t level = 0;  // 0 when the scene is created; the snapshot saves and restores it
    int32_t price = 0;  // gold price of the next level, always recomputed from the level (never saved)
    engine::Ref<engine::Label> notice;       // the upgrade page: current and next effect
    engine::Ref<engine::Label> price_label;  // the upgrade page: the price
};

class TOWER_UPGRADE : public SingleTon<TOWER_UPGRADE, UpgradeLevels> {
  public:
    // [SECTION] the gold upgrades, by the order above; the regeneration is capped at level 8
    std::array<GoldUpgrade, kGoldUpgradeCount> gold;
    // [SECTION] the shop page: the permanent level of each rarity as a percentage, by RATE value
    std::array<engine::Ref<engine::Label>, rarity_count> infinity_notices;

    // [SECTION] the same by their names
    int32_t &_UPGRADE_NORMAL = gold[RATE::NORMAL].level, &_UPGRADE_MAGIC = gold[RATE::MAGIC].level,
            &_UPGRADE_RARE = gold[RATE::RARE].level, &_UPGRADE_UNIQUE = gold[RATE::UNIQUE].level,
            &_UPGRADE_EPIC = gold[RATE::EPIC].level;
    int32_t& _UPGRADE_HP_MAX = gold[kHpMaxUpgrade].level;
    int32_t& _UPGRADE_HP_REGEN = gold[kHpRegenUpgrade].level;
    int32_t &_PRICE_NORMAL = gold[RATE::NORMAL].price, &_PRICE_MAGIC = gold[RATE::MAGIC].price,
            &_PRICE_RARE = gold[RATE::RARE].price, &_PRICE_UNIQUE = gold[RATE::UNIQUE].price,
            &_PRICE_EPIC = gold[RATE::EPIC].price;
    int32_t &_PRICE_HP_MAX = gold[kHpMaxUpgrade].price, &_PRICE_HP_REGEN = gold[kHpRegenUpgrade].price;
    engine::Ref<engine::Label>&NOTICE_NORMAL = gold[RATE::NORMAL].notice,
    &NOTICE_MAGIC = gold[RATE::MAGIC].notice, &NOTICE_RARE = gold[RATE::RARE].notice,
    &NOTICE_UNIQUE = gold[RATE::UNIQUE].notice, &NOTICE_EPIC = gold[RATE::EPIC].notice;
    engine::Ref<engine::Label>&NOTICE_HP_MAX = gold[kHpMaxUpgrade].notice,
    &NOTICE_HP_REGEN = gold[kHpRegenUpgrade].notice;
    engine::Ref<engine::Label>&PRICE_NORMAL = gold[RATE::NORMAL].price_label,
    &PRICE_MAGIC = gold[RATE::MAGIC].price_label, &PRICE_RARE = gold[RATE::RARE].price_label,
    &PRICE_UNIQUE = gold[RATE::UNIQUE].price_label, &PRICE_EPIC = gold[RATE::EPIC].price_label;
    engine::Ref<engine::Label>&PRICE_HP_MAX = gold[kHpMaxUpgrade].price_label,
    &PRICE_HP_REGEN = gold[kHpRegenUpgrade].price_label;
    engine::Ref<engine::Label>&NOTICE_INFINITY_NORMAL = infinity_notices[RATE::NORMAL],
    &NOTICE_INFINITY_MAGIC = infinity_notices[RATE::MAGIC],
    &NOTICE_INFINITY_RARE = infinity_notices[RATE::RARE],
    &NOTICE_INFINITY_UNIQUE = infinity_notices[RATE::UNIQUE],
    &NOTICE_INFINITY_EPIC = infinity_notices[RATE::EPIC];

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
