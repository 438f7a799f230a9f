// The perks a player brings into a battle, on MNG_GAME: relic 2's rarity-upgrade levels, and the
// ten level bonuses that the player's level unlocks. The round loop calls SET_LEVEL_BONUS with a
// key at fixed moments (battle start: 010, 020, 040, 090; round start: 060, 080; round clear: 030,
// 050, 070, 100); each key pays only from its level on, and they stack.
// - Gold goes through the money setter after its notice has been started; towers go into the
//   inventory with a notice; the diamonds of "LEVEL_100" go straight into the profile.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "battle/mng_game.h"
#include "core/battle_tally.h"
#include "core/mng_exp.h"
#include "core/mng_object.h"
#include "core/mng_relic.h"
#include "core/profile_keys.h"
#include "core/value_ranges.h"
#include "engine/engine.h"
#include "platform/profile_store.h"
#include "services/cloud_hooks.h"
#include "ui/mng_popup.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard {

namespace {

enum class Perk { Slots, Gold, Tower, Upgrade, Diamond };

struct LevelBonus {
    std::string_view key;
    int32_t min_level;  // MNG_EXP._USER_LEVEL at least this (the shown level is one more)
    Perk perk;
    int32_t amount;  // gold, upgrade levels or diamonds
    int32_t every;   // towers and diamonds: only when (_ROUND + 1) is a multiple of this
    int32_t rarity;  // towers: the rarity of the free tower
};

constexpr int32_t kLevelDiamonds = 10;
constexpr int32_t kSlotPriceStep = 10;  // each slot the bonus opens raises the next slot's price

constexpr std::array<LevelBonus, 10> level_bonuses = {{
    {"LEVEL_010", 9, Perk::Slots, 0, 0, 0},
    {"LEVEL_020", 19, Perk::Gold, ARCHIVE::ARCHIVE_LEVEL_020, 0, 0},
    {"LEVEL_030", 29, Perk::Gold, ARCHIVE::ARCHIVE_LEVEL_030, 0, 0},
    {"LEVEL_040", 39, Perk::Upgrade, ARCHIVE::ARCHIVE_LEVEL_040, 0, 0},
    {"LEVEL_050", 49, Perk::Gold, ARCHIVE::ARCHIVE_LEVEL_050, 0, 0},
    {"LEVEL_060", 59, Perk::Tower, 1, ARCHIVE::ARCHIVE_LEVEL_060, RATE::RARE},
    {"LEVEL_070", 69, Perk::Gold, ARCHIVE::ARCHIVE_LEVEL_070, 0, 0},
    {"LEVEL_080", 79, Perk::Tower, 1, ARCHIVE::ARCHIVE_LEVEL_080, RATE::UNIQUE},
    {"LEVEL_090", 89, Perk::Upgrade, ARCHIVE::ARCHIVE_LEVEL_090, 0, 0},
    {"LEVEL_100", 99, Perk::Diamond, kLevelDiamonds, ARCHIVE::ARCHIVE_LEVEL_100, 0},
}};

// The player's level index. MNG_EXP may start after the battle start (its node can come later in
// the scene), so its mirror is read afresh from the profile: nothing in a battle changes the level
// before the home button pays.
int32_t player_level() {
    if (MNG_EXP* exp = MNG_EXP::H()) {
        exp->REFRESH_EXP();
        return exp->_USER_LEVEL;
    }
    return std::clamp(platform::profile().get_int(profile_key::USER_LEVEL), BALANCE::LEVEL_MIN,
                      BALANCE::LEVEL_MAX);
}

void add_upgrade_levels(int32_t levels) {
    TOWER_UPGRADE* up = TOWER_UPGRADE::H();
    if (!up) return;
    for (int32_t r = 0; r < rarity_count; ++r) up->gold[r].level += levels;
    up->SET_UPGRADE();
}

}  // namespace

void MNG_GAME::SET_RELIC_BONUS() {
    MNG_RELIC* relic = MNG_RELIC::H();
    if (!relic) return;
    add_upgrade_levels(static_cast<int32_t>(std::trunc(relic->GET_RELIC_STAT(relic_level_key(2)))));
}

void MNG_GAME::SET_LEVEL_BONUS(const std::string& _bonus) {
    const auto it = std::find_if(level_bonuses.begin(), level_bonuses.end(),
                                 [&](const LevelBonus& b) { return b.key == _bonus; });
    if (it == level_bonuses.end()) return;
    const LevelBonus& bonus = *it;
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o || player_level() < bonus.min_level) return;
    const bool on_its_round = bonus.every > 0 && (o->_ROUND + 1) % bonus.every == 0;
    MNG_POPUP* popup = MNG_POPUP::H();

    switch (bonus.perk) {
        case Perk::Gold:
            if (popup) start_routine(popup->OPEN_POPUP_NOTICE_GOLD(_bonus));
            SET_MONEY(ranges::gold_plus(o->_MONEY, bonus.amount));
            BattleTally::earned("level", bonus.amount);
            break;
        case Perk::Tower:
            if (!on_its_round) break;
            o->_RANDOM = engine::eng().random_range(0, LENGTH::QUANTITY_TOWER);
            ranges::add_count(o->tower_counts(bonus.rarity)[o->_RANDOM], bonus.amount);
            if (popup) start_routine(popup->OPEN_POPUP_NOTICE_TOWER(_bonus, o->_RANDOM));
            SET_TOWER();
            break;
        case Perk::Upgrade:
            add_upgrade_levels(bonus.amount);
            break;
        case Perk::Slots:
            for (int slot : {2, 3}) {
                o->EQUIP[slot] = true;
                o->_PRICE_EQUIP += kSlotPriceStep;
            }
            SET_EQUIP();
            break;
        case Perk::Diamond:
            if (!on_its_round) break;
            // Into the profile at once, not into the battle's gains.
            platform::profile().set_int(
                profile_key::USER_DIAMOND,
                ranges::profile_plus(platform::profile().get_int(profile_key::USER_DIAMOND), bonus.amount));
            upload_profile();
            REFRESH_GOODS();
            break;
    }
}

}  // namespace rimguard
