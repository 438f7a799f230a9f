// The upgrade rules of TOWER_UPGRADE: the price ladders, the label texts, the gold purchases of
// the upgrade page and the diamond purchases of the shop page.
// - The price that a purchase compares and pays is the one the last refresh computed, so it is
//   always the one on the label. Every purchase attempt ends with a refresh.
// - A refused purchase (short gold or diamonds, regeneration at its cap, an unknown button)
//   changes nothing and shows no message: only the labels are redrawn.
#include "upgrades/tower_upgrade.h"

#include <array>
#include <cmath>
#include <unordered_map>

#include "combat/mng_tower.h"
#include "core/battle_events.h"
#include "core/battle_tally.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/mng_relic.h"
#include "core/number_text.h"
#include "core/profile_keys.h"
#include "core/purchase.h"
#include "core/tower_id.h"
#include "core/value_ranges.h"
#include "engine/reflect.h"
#include "platform/profile_store.h"
#include "services/cloud_hooks.h"

namespace rimguard {

namespace {

constexpr const char* kArrow = "   →   ";

// The numbers of a rarity upgrade, by RATE value.
struct RarityNumbers {
    int32_t step;      // damage per level
    int32_t increase;  // gold added to the price per level
};

constexpr std::array<RarityNumbers, rarity_count> kRarities = {{
    {UPGRADE::NORMAL, UPGRADE::NORMAL_INCREASE},
    {UPGRADE::MAGIC, UPGRADE::MAGIC_INCREASE},
    {UPGRADE::RARE, UPGRADE::RARE_INCREASE},
    {UPGRADE::UNIQUE, UPGRADE::UNIQUE_INCREASE},
    {UPGRADE::EPIC, UPGRADE::EPIC_INCREASE},
}};

// The gold buttons: the gold upgrade each one buys.
const std::unordered_map<std::string, int32_t>& gold_cases() {
    static const std::unordered_map<std::string, int32_t> table = {
        {"3_LABEL_NORMAL", RATE::NORMAL},      {"3_LABEL_MAGIC", RATE::MAGIC},
        {"3_LABEL_RARE", RATE::RARE},          {"3_LABEL_UNIQUE", RATE::UNIQUE},
        {"3_LABEL_EPIC", RATE::EPIC},          {"3_LABEL_MAX_HP", kHpMaxUpgrade},
        {"3_LABEL_REGEN_HP", kHpRegenUpgrade},
    };
    return table;
}

// The permanent buttons, by name: the profile key of their rarity.
const std::unordered_map<std::string, std::string>& infinity_keys() {
    static const std::unordered_map<std::string, std::string> table = [] {
        std::unordered_map<std::string, std::string> keys;
        for (const RarityRow& r : rarity_table)
            keys.emplace("3_LABEL_" + std::string(r.name), shop_key(r.name));
        return keys;
    }();
    return table;
}

void set_text(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get()) l->text = text;
}

}  // namespace

// [SECTION] prices and labels

int32_t rarity_upgrade_price(int32_t rarity, int32_t level) {
    if (rarity < 0 || rarity >= rarity_count) return 0;
    return PRICE::UPGRADE + level * kRarities[rarity].increase;
}

int32_t hp_max_upgrade_price(int32_t level) {
    return PRICE::UPGRADE + level * UPGRADE::HP_MAX_INCREASE;
}

int32_t hp_regen_upgrade_price(int32_t level) {
    // Counting from level + 1 puts one increase into the very first price: 10 + 1 x 10 = 20 at
    // level 0, and 10 + 8 x 10 = 90 for the last level, bought at level 7.
    return PRICE::UPGRADE + (level + 1) * UPGRADE::HP_REGEN_INCREASE;
}

float regen_interval_shown(int32_t level) {
    // The product is a whole number, but the division is in floats and keeps the half seconds:
    // level 1 gives 5 - 5 / 10 = 4.5, where integer division would leave 5.
    return static_cast<float>(UPGRADE::HP_REGEN) - static_cast<float>(UPGRADE::HP_REGEN * level) / 10.0f;
}

int32_t hp_max_shown(int32_t level) {
    MNG_RELIC* relic = MNG_RELIC::H();
    // Without a relic manager the bonus counts as 0, so level 1 shows 0 + 5 + 100 = 105. The
    // figure is built from the level, not read from the tower's _HP_MAX.
    const int32_t bonus =
        relic ? static_cast<int32_t>(std::trunc(relic->GET_RELIC_STAT(relic_level_key(3)))) : 0;
    return bonus + UPGRADE::HP_MAX * level + BALANCE::HP_MAX;
}

std::string rarity_upgrade_notice(int32_t rarity, int32_t level) {
    if (rarity < 0 || rarity >= rarity_count) return {};
    const int32_t step = kRarities[rarity].step;
    return std::to_string(level * step) + kArrow + std::to_string((level + 1) * step);
}

std::string hp_max_upgrade_notice(int32_t level) {
    const int32_t shown = hp_max_shown(level);
    return std::to_string(shown) + kArrow + std::to_string(shown + UPGRADE::HP_MAX);
}

std::string hp_regen_upgrade_notice(int32_t level) {
    const std::string now = engine::format_float(regen_interval_shown(level));
    // A level at or past the cap has no next interval to show, so the arrow form ends at level 7,
    // going from 1.5 to 1.
    if (level >= kRegenCap) return now + " (MAX)";
    return now + kArrow + engine::format_float(regen_interval_shown(level + 1));
}

// [SECTION] set-up and refresh

void TOWER_UPGRADE::start() {
    SET_START();
    SET_UPGRADE();
    SET_INFINITY_UPGRADE();
}

void TOWER_UPGRADE::SET_START() {
    for (int32_t r = 0; r < rarity_count; ++r) gold[r].price = rarity_upgrade_price(r, gold[r].level);
    _PRICE_HP_MAX = hp_max_upgrade_price(_UPGRADE_HP_MAX);
    _PRICE_HP_REGEN = hp_regen_upgrade_price(_UPGRADE_HP_REGEN);
}

void TOWER_UPGRADE::SET_UPGRADE() {
    SET_START();
    for (int32_t r = 0; r < rarity_count; ++r) {
        set_text(gold[r].notice, rarity_upgrade_notice(r, gold[r].level));
        set_text(gold[r].price_label, grouped(gold[r].price));
    }
    set_text(NOTICE_HP_MAX, hp_max_upgrade_notice(_UPGRADE_HP_MAX));
    set_text(PRICE_HP_MAX, grouped(_PRICE_HP_MAX));
    set_text(NOTICE_HP_REGEN, hp_regen_upgrade_notice(_UPGRADE_HP_REGEN));
    set_text(PRICE_HP_REGEN, _UPGRADE_HP_REGEN >= kRegenCap ? "-" : grouped(_PRICE_HP_REGEN));
}

void TOWER_UPGRADE::SET_INFINITY_UPGRADE() {
    for (int32_t r = 0; r < rarity_count; ++r) {
        const std::string key = shop_key(rarity_name(r));
        set_text(infinity_notices[r], std::to_string(platform::profile().get_int(key)) + "%");
    }
}

// [SECTION] purchases

void TOWER_UPGRADE::UPGRADE(engine::Node& _name) {
    const auto found = gold_cases().find(_name.name());
    MNG_OBJECT* o = MNG_OBJECT::H();
    BattleEvents* game = BattleEvents::H();
    if (found != gold_cases().end() && o && game) {
        const int32_t kind = found->second;
        if (kind == kHpMaxUpgrade) {
            MNG_TOWER* tower = MNG_TOWER::H();
            const int32_t price = _PRICE_HP_MAX;
            if (tower && o->_MONEY >= price) {
                _UPGRADE_HP_MAX += 1;
                tower->_HP_MAX += static_cast<float>(UPGRADE::HP_MAX);
                if (tower->_HP + static_cast<float>(UPGRADE::HP_MAX) <= tower->_HP_MAX)
                    tower->_HP += static_cast<float>(UPGRADE::HP_MAX);
                else
                    tower->_HP = tower->_HP_MAX;
                tower->SET_TOWER_HP();
                game->SET_MONEY(o->_MONEY - price);
                BattleTally::spent("upgrade", price);
            }
        } else if (kind == kHpRegenUpgrade) {
            const int32_t price = _PRICE_HP_REGEN;
            if (_UPGRADE_HP_REGEN < kRegenCap && o->_MONEY >= price) {
                _UPGRADE_HP_REGEN += 1;
                game->SET_MONEY(o->_MONEY - price);
                BattleTally::spent("upgrade", price);
            }
        } else {
            GoldUpgrade& u = gold[kind];
            const int32_t price = u.price;
            if (o->_MONEY >= price) {
                u.level += 1;
                game->SET_MONEY(o->_MONEY - price);
                BattleTally::spent("upgrade", price);
            }
        }
    }
    SET_UPGRADE();
}

void TOWER_UPGRADE::UPGRADE_INFINITY(engine::Node& _name) {
    platform::ProfileStore& profile = platform::profile();
    const auto found = infinity_keys().find(_name.name());
    // A level at the cap the profile keeps (far beyond any career) is not sold again.
    if (found != infinity_keys().end() && profile.get_int(found->second) < ranges::kUpgradeLevelMax) {
        const std::string& key = found->second;
        buy(profile, {profile_key::USER_DIAMOND, UPGRADE::INFINITY_},
            [&] { profile.set_int(key, profile.get_int(key) + 1); });
    }
    SET_INFINITY_UPGRADE();
    // A refused attempt uploads too.
    if (BattleEvents* game = BattleEvents::H()) {
        game->REFRESH_GOODS();
        game->SERVE_DATA();
    } else {
        upload_profile();
    }
}

int TOWER_UPGRADE::GET_UPGRADE(const std::string& _name) const {
    const int32_t r = rarity_of_name(_name);
    if (r < 0) return 0;
    return gold[r].level * kRarities[r].step;
}

}  // namespace rimguard
