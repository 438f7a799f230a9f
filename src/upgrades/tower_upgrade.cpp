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

// One rarity upgrade: its level, its price, its two labels and its numbers, by RATE value.
struct RarityUpgrade {
    int32_t TOWER_UPGRADE::*level;
    int32_t TOWER_UPGRADE::*price;
    engine::Ref<engine::Label> TOWER_UPGRADE::*notice;
    engine::Ref<engine::Label> TOWER_UPGRADE::*price_label;
    engine::Ref<engine::Label> TOWER_UPGRADE::*infinity_label;
    int32_t step;      // damage per level
    int32_t increase;  // gold added to the price per level
};

constexpr std::array<RarityUpgrade, 5> kRarities = {{
    {&TOWER_UPGRADE::_UPGRADE_NORMAL, &TOWER_UPGRADE::_PRICE_NORMAL, &TOWER_UPGRADE::NOTICE_NORMAL,
     &TOWER_UPGRADE::PRICE_NORMAL, &TOWER_UPGRADE::NOTICE_INFINITY_NORMAL, UPGRADE::NORMAL,
     UPGRADE::NORMAL_INCREASE},
    {&TOWER_UPGRADE::_UPGRADE_MAGIC, &TOWER_UPGRADE::_PRICE_MAGIC, &TOWER_UPGRADE::NOTICE_MAGIC,
     &TOWER_UPGRADE::PRICE_MAGIC, &TOWER_UPGRADE::NOTICE_INFINITY_MAGIC, UPGRADE::MAGIC,
     UPGRADE::MAGIC_INCREASE},
    {&TOWER_UPGRADE::_UPGRADE_RARE, &TOWER_UPGRADE::_PRICE_RARE, &TOWER_UPGRADE::NOTICE_RARE,
     &TOWER_UPGRADE::PRICE_RARE, &TOWER_UPGRADE::NOTICE_INFINITY_RARE, UPGRADE::RARE, UPGRADE::RARE_INCREASE},
    {&TOWER_UPGRADE::_UPGRADE_UNIQUE, &TOWER_UPGRADE::_PRICE_UNIQUE, &TOWER_UPGRADE::NOTICE_UNIQUE,
     &TOWER_UPGRADE::PRICE_UNIQUE, &TOWER_UPGRADE::NOTICE_INFINITY_UNIQUE, UPGRADE::UNIQUE,
     UPGRADE::UNIQUE_INCREASE},
    {&TOWER_UPGRADE::_UPGRADE_EPIC, &TOWER_UPGRADE::_PRICE_EPIC, &TOWER_UPGRADE::NOTICE_EPIC,
     &TOWER_UPGRADE::PRICE_EPIC, &TOWER_UPGRADE::NOTICE_INFINITY_EPIC, UPGRADE::EPIC, UPGRADE::EPIC_INCREASE},
}};

// The gold buttons: rarity 0..4, then the two base upgrades.
enum class GoldCase { Normal, Magic, Rare, Unique, Epic, HpMax, HpRegen };

const std::unordered_map<std::string, GoldCase>& gold_cases() {
    static const std::unordered_map<std::string, GoldCase> table = {
        {"3_LABEL_NORMAL", GoldCase::Normal},    {"3_LABEL_MAGIC", GoldCase::Magic},
        {"3_LABEL_RARE", GoldCase::Rare},        {"3_LABEL_UNIQUE", GoldCase::Unique},
        {"3_LABEL_EPIC", GoldCase::Epic},        {"3_LABEL_MAX_HP", GoldCase::HpMax},
        {"3_LABEL_REGEN_HP", GoldCase::HpRegen},
    };
    return table;
}

// The permanent buttons, by name: the profile key of their rarity.
const std::unordered_map<std::string, std::string>& infinity_keys() {
    static const std::unordered_map<std::string, std::string> table = {
        {"3_LABEL_NORMAL", "SHOP_NORMAL"}, {"3_LABEL_MAGIC", "SHOP_MAGIC"}, {"3_LABEL_RARE", "SHOP_RARE"},
        {"3_LABEL_UNIQUE", "SHOP_UNIQUE"}, {"3_LABEL_EPIC", "SHOP_EPIC"},
    };
    return table;
}

void set_text(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get()) l->text = text;
}

}  // namespace

// [SECTION] prices and labels

int32_t rarity_upgrade_price(int32_t rarity, int32_t level) {
    if (rarity < RATE::NORMAL || rarity > RATE::EPIC) return 0;
    return PRICE::UPGRADE + level * kRarities[rarity].increase;
}

int32_t hp_max_upgrade_price(int32_t level) {
    return PRICE::UPGRADE + level * UPGRADE::HP_MAX_INCREASE;
}

int32_t hp_regen_upgrade_price(int32_t level) {
    return PRICE::UPGRADE + (level + 1) * UPGRADE::HP_REGEN_INCREASE;
}

float regen_interval_shown(int32_t level) {
    return static_cast<float>(UPGRADE::HP_REGEN) - static_cast<float>(UPGRADE::HP_REGEN * level) / 10.0f;
}

int32_t hp_max_shown(int32_t level) {
    MNG_RELIC* relic = MNG_RELIC::H();
    const int32_t bonus =
        relic ? static_cast<int32_t>(std::trunc(relic->GET_RELIC_STAT(relic_level_key(3)))) : 0;
    return bonus + UPGRADE::HP_MAX * level + BALANCE::HP_MAX;
}

std::string rarity_upgrade_notice(int32_t rarity, int32_t level) {
    if (rarity < RATE::NORMAL || rarity > RATE::EPIC) return {};
    const int32_t step = kRarities[rarity].step;
    return std::to_string(level * step) + kArrow + std::to_string((level + 1) * step);
}

std::string hp_max_upgrade_notice(int32_t level) {
    const int32_t shown = hp_max_shown(level);
    return std::to_string(shown) + kArrow + std::to_string(shown + UPGRADE::HP_MAX);
}

std::string hp_regen_upgrade_notice(int32_t level) {
    const std::string now = engine::format_float(regen_interval_shown(level));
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
    for (int32_t r = RATE::NORMAL; r <= RATE::EPIC; ++r)
        this->*kRarities[r].price = rarity_upgrade_price(r, this->*kRarities[r].level);
    _PRICE_HP_MAX = hp_max_upgrade_price(_UPGRADE_HP_MAX);
    _PRICE_HP_REGEN = hp_regen_upgrade_price(_UPGRADE_HP_REGEN);
}

void TOWER_UPGRADE::SET_UPGRADE() {
    SET_START();
    for (int32_t r = RATE::NORMAL; r <= RATE::EPIC; ++r) {
        set_text(this->*kRarities[r].notice, rarity_upgrade_notice(r, this->*kRarities[r].level));
        set_text(this->*kRarities[r].price_label, grouped(this->*kRarities[r].price));
    }
    set_text(NOTICE_HP_MAX, hp_max_upgrade_notice(_UPGRADE_HP_MAX));
    set_text(PRICE_HP_MAX, grouped(_PRICE_HP_MAX));
    set_text(NOTICE_HP_REGEN, hp_regen_upgrade_notice(_UPGRADE_HP_REGEN));
    set_text(PRICE_HP_REGEN, _UPGRADE_HP_REGEN >= kRegenCap ? "-" : grouped(_PRICE_HP_REGEN));
}

void TOWER_UPGRADE::SET_INFINITY_UPGRADE() {
    for (int32_t r = RATE::NORMAL; r <= RATE::EPIC; ++r) {
        const std::string key = "SHOP_" + std::string(rarity_name(r));
        set_text(this->*kRarities[r].infinity_label, std::to_string(platform::profile().get_int(key)) + "%");
    }
}

// [SECTION] purchases

void TOWER_UPGRADE::UPGRADE(engine::Node& _name) {
    const auto found = gold_cases().find(_name.name());
    MNG_OBJECT* o = MNG_OBJECT::H();
    BattleEvents* game = BattleEvents::H();
    if (found != gold_cases().end() && o && game) {
        const GoldCase kind = found->second;
        if (kind == GoldCase::HpMax) {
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
        } else if (kind == GoldCase::HpRegen) {
            const int32_t price = _PRICE_HP_REGEN;
            if (_UPGRADE_HP_REGEN < kRegenCap && o->_MONEY >= price) {
                _UPGRADE_HP_REGEN += 1;
                game->SET_MONEY(o->_MONEY - price);
                BattleTally::spent("upgrade", price);
            }
        } else {
            const RarityUpgrade& u = kRarities[static_cast<int>(kind)];
            const int32_t price = this->*u.price;
            if (o->_MONEY >= price) {
                this->*u.level += 1;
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
        buy(profile, {"USER_DIAMOND", UPGRADE::INFINITY_},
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
    return this->*kRarities[r].level * kRarities[r].step;
}

}  // namespace rimguard
