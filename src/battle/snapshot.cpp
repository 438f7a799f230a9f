// The session snapshot on MNG_GAME: saving an unfinished battle into the profile (AUTO_SAVE, and the
// settings page's "save and go to the lobby", SAVE_GAME) and resuming it at battle start (LOAD_SAVE).
// - The keys, their types and the texts "True" / "False" are a stored format that later versions
//   read back: names and types never change.
// - A save is one profile batch, "SAVED_GAME" = 1 written last, so no half snapshot is ever marked
//   present. A resume reads and checks the whole snapshot before it writes anything into the
//   battle; a broken one starts a fresh battle, clears the flag and tells the player.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "battle/inventory_support.h"
#include "battle/mng_game.h"
#include "combat/mng_tower.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/mng_round.h"
#include "core/profile_keys.h"
#include "core/tower_id.h"
#include "core/value_ranges.h"
#include "engine/engine.h"
#include "engine/ui/tween_fillamount.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "ui/mng_popup.h"
#include "ui/popup_views.h"
#include "upgrades/tower_mission.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard {

namespace {

constexpr int kSlots = LENGTH::QUANTITY_EQUIP;
constexpr int kTowers = LENGTH::QUANTITY_TOWER;
constexpr int kOffers = 4;  // the rolling shop's boxes, one per rarity NORMAL .. UNIQUE
constexpr int kMissions = LENGTH::QUANTITY_MISSION;

constexpr const char* kTrue = "True";
constexpr const char* kFalse = "False";

constexpr engine::Color kFeverCharging{1, 0.92f, 0.016f, 1};  // yellow below a full charge
constexpr engine::Color kFeverReady{1, 0, 0, 1};              // red from 200 on

// The player's notices, sized for the notice panel (title and text, 470 pixels each).
constexpr const char* kBrokenTitle = tr_mark("저장된 전투를 불러올 수 없어요");
constexpr const char* kBrokenText = tr_mark("새 전투를 시작합니다.");
constexpr const char* kRefusedTitle = tr_mark("지금은 저장할 수 없어요");
constexpr const char* kRefusedText = tr_mark("끝난 전투는 저장되지 않아요.");
constexpr const char* kFailedTitle = tr_mark("저장하지 못했어요");
constexpr const char* kFailedText = tr_mark("저장 공간을 확인해 주세요.");

// A shop offer's label as the snapshot keeps it: the tower's Korean shop name whatever the language
// shows (an unknown text as it is).
std::string saved_shop_name(const std::string& shown) {
    for (const TowerRow& row : tower_table)
        if (!row.shop_name.empty() && shown == tr(row.shop_name)) return std::string(row.shop_name);
    return shown;
}

// [SECTION] key names: a number is appended in decimal without leading zeros
std::string numbered(const char* head, int i) {
    return head + std::to_string(i);
}
std::string count_key(int rarity, int i) {
    return "_" + std::string(rarity_name(rarity)) + "_TOWER_" + std::to_string(i);
}

// The key of a gold upgrade's level: "_UPGRADE_NORMAL" .. "_UPGRADE_HP_REGEN", in the upgrades' order.
std::string upgrade_key(int32_t upgrade) {
    return "_UPGRADE_" + std::string(gold_upgrade_name(upgrade));
}

// Everything a snapshot holds.
struct Snapshot {
    // The battle state's saved values: _ROUND, _MONEY, _EXP, _TICKET, _DIAMOND, _FEVER_COUNT,
    // _EQUIP_TOWER_QUANTITY, EQUIP and the inventory. The rest keeps its fresh value and is
    // neither written nor restored.
    ObjectState battle;
    float hp_max = 0, hp = 0;
    std::array<std::string, kSlots> equip_tower;
    std::array<int32_t, kGoldUpgradeCount> upgrades{};
    std::array<std::string, kOffers> roll_sprite, roll_label;
    std::array<bool, kMissions> clear_mission{};
    std::string mission_notice_0;
};

// The first thing wrong with a snapshot's values, or empty when it can be played. Every field
// keeps the range the game itself can reach (value_ranges.h), so that nothing resumed wraps round
// when the battle adds to it: a round still to play, the battle state's own rules (gold, gains,
// charge and counts within their caps, the open slots a prefix), a standing base, every slot
// tower one of the thirty or "NULL" (and only in an open slot), every offer a tower of its box's
// rarity.
std::string problem_of(const Snapshot& s) {
    auto within = [](int32_t v, int32_t hi) { return v >= 0 && v <= hi; };
    auto range = [](int32_t hi) { return ": not in 0.." + std::to_string(hi); };
    if (s.battle._ROUND < 0 || s.battle._ROUND >= round_count) return "_ROUND: not a round of 0..49";
    if (std::string problem = s.battle.validate(); !problem.empty()) return problem;
    if (!std::isfinite(s.hp_max) || !(s.hp_max > 0) || s.hp_max > ranges::kHitPointsMax)
        return "_HP_MAX: not a positive number up to " +
               std::to_string(static_cast<int64_t>(ranges::kHitPointsMax));
    if (!std::isfinite(s.hp) || !(s.hp > 0) || s.hp > s.hp_max) return "_HP: not in (0, _HP_MAX]";
    for (int i = 0; i < kSlots; ++i) {
        const std::string& id = s.equip_tower[i];
        if (id != empty_tower_id && !find_tower(id)) return numbered("_EQUIP_TOWER_", i) + ": not a tower id";
        if (id != empty_tower_id && !s.battle.EQUIP[i])
            return numbered("_EQUIP_TOWER_", i) + ": a tower in a locked slot";
    }
    for (int32_t u = 0; u < kGoldUpgradeCount; ++u)
        if (!within(s.upgrades[u], ranges::kUpgradeLevelMax))
            return upgrade_key(u) + range(ranges::kUpgradeLevelMax);
    if (s.upgrades[kHpRegenUpgrade] > kRegenCap) return "_UPGRADE_HP_REGEN: above 8";
    for (int k = 0; k < kOffers; ++k)
        if (tower_rarity(s.roll_sprite[k]) != k)
            return numbered("_SPRITE_ROLL_", k) + ": not a tower of the box";
    return {};
}

// Reads typed keys; the first key that is absent or of another type is kept in `problem`. A key
// of one type reads as the fallback through the getters of another, so two different fallbacks
// tell a stored value from a missing one.
struct Reader {
    platform::ProfileStore& store;
    std::string problem;

    void fail(const std::string& key, const char* why) {
        if (problem.empty()) problem = key + ": " + why;
    }
    int32_t integer(const std::string& key) {
        if (!store.has_key(key)) {
            fail(key, "missing");
            return 0;
        }
        const int a = store.get_int(key, std::numeric_limits<int>::min());
        const int b = store.get_int(key, std::numeric_limits<int>::max());
        if (a != b) {
            fail(key, "not a whole number");
            return 0;
        }
        return a;
    }
    // A float; a whole number is taken as well.
    float number(const std::string& key) {
        if (!store.has_key(key)) {
            fail(key, "missing");
            return 0.0f;
        }
        const float a = store.get_float(key, 1.0f);
        const float b = store.get_float(key, 2.0f);
        if (a == b) return a;
        const int i = store.get_int(key, std::numeric_limits<int>::min());
        if (i == store.get_int(key, std::numeric_limits<int>::max())) return static_cast<float>(i);
        fail(key, "not a number");
        return 0.0f;
    }
    std::string text(const std::string& key) {
        if (!store.has_key(key)) {
            fail(key, "missing");
            return std::string();
        }
        std::string a = store.get_string(key, "\x01");
        if (a != store.get_string(key, "\x02")) {
            fail(key, "not a text");
            return std::string();
        }
        return a;
    }
    bool flag(const std::string& key) {
        const std::string t = text(key);
        if (t == kTrue) return true;
        if (t != kFalse) fail(key, "not \"True\" or \"False\"");
        return false;
    }
};

// The snapshot in the profile, or the reason it cannot be resumed.
std::optional<Snapshot> read_snapshot(platform::ProfileStore& store, std::string& problem) {
    Reader in{store, {}};
    Snapshot s;
    ObjectState& b = s.battle;
    b._ROUND = in.integer("_ROUND");
    b._MONEY = in.integer("_MONEY");
    s.hp_max = in.number("_HP_MAX");
    s.hp = in.number("_HP");
    b._EXP = in.integer("_EXP");
    b._TICKET = in.integer("_TICKET");
    b._DIAMOND = in.integer("_DIAMOND");
    b._FEVER_COUNT = in.integer("_FEVER_COUNT");
    b._EQUIP_TOWER_QUANTITY = in.integer("_EQUIP_TOWER_QUANTITY");
    for (int i = 0; i < kSlots; ++i) b.EQUIP[i] = in.flag(numbered("_EQUIP_", i));
    for (int i = 0; i < kSlots; ++i) s.equip_tower[i] = in.text(numbered("_EQUIP_TOWER_", i));
    for (int r = 0; r < rarity_count; ++r)
        for (int i = 0; i < kTowers; ++i) b.inventory[r][i] = in.integer(count_key(r, i));
    for (int32_t u = 0; u < kGoldUpgradeCount; ++u) s.upgrades[u] = in.integer(upgrade_key(u));
    for (int k = 0; k < kOffers; ++k) s.roll_sprite[k] = in.text(numbered("_SPRITE_ROLL_", k));
    for (int k = 0; k < kOffers; ++k) s.roll_label[k] = in.text(numbered("_LABEL_ROLL_", k));
    for (int m = 0; m < kMissions; ++m) s.clear_mission[m] = in.flag(numbered("_CLEAR_MISSION_", m));
    s.mission_notice_0 = in.text("_MISSION_NOTICE_0");
    problem = in.problem.empty() ? problem_of(s) : in.problem;
    if (!problem.empty()) return std::nullopt;
    return s;
}

// The running battle as a snapshot.
Snapshot capture(const MNG_OBJECT& o, const MNG_TOWER& t, const TOWER_UPGRADE* up,
                 const TOWER_MISSION* mission) {
    Snapshot s;
    s.battle = o.state();
    s.hp_max = t._HP_MAX;
    s.hp = t._HP;
    // A slot that holds no roster id (not yet filled) is empty.
    for (int i = 0; i < kSlots; ++i)
        s.equip_tower[i] = find_tower(t.EQUIP_TOWER[i]) ? t.EQUIP_TOWER[i] : std::string(empty_tower_id);
    if (up)
        for (int32_t u = 0; u < kGoldUpgradeCount; ++u) s.upgrades[u] = up->gold[u].level;
    for (int k = 0; k < kOffers; ++k) {
        if (const engine::Sprite* sprite = o.SPRITE_ROLL[k].get()) s.roll_sprite[k] = sprite->sprite_name;
        if (const engine::Label* label = o.LABEL_ROLL[k].get())
            s.roll_label[k] = saved_shop_name(label->text);
    }
    if (mission) {
        s.clear_mission = mission->_CLEAR_MISSION;
        const engine::Label* notice = mission->ORIGINAL_NOTICE[0].get();
        const int32_t i = mission->_RANDOM_MISSION;
        s.mission_notice_0 = !notice || notice->text == mission_zero_description(i)
                                 ? mission_zero_saved_text(i)
                                 : notice->text;
    }
    return s;
}

// False when the profile could not store it (the running game still holds it).
bool write_snapshot(platform::ProfileStore& store, const Snapshot& s) {
    platform::ProfileBatch batch(store);
    // Without a batch behind the store, a save cut short must not leave an older snapshot flagged
    // present over a mix of old and new keys.
    store.set_int(profile_key::SAVED_GAME, SAVED::NULL_);
    const ObjectState& b = s.battle;
    store.set_int("_ROUND", b._ROUND);
    store.set_int("_MONEY", b._MONEY);
    store.set_float("_HP_MAX", s.hp_max);
    store.set_float("_HP", s.hp);
    store.set_int("_EXP", b._EXP);
    store.set_int("_TICKET", b._TICKET);
    store.set_int("_DIAMOND", b._DIAMOND);
    store.set_int("_FEVER_COUNT", b._FEVER_COUNT);
    store.set_int("_EQUIP_TOWER_QUANTITY", b._EQUIP_TOWER_QUANTITY);
    for (int i = 0; i < kSlots; ++i) store.set_string(numbered("_EQUIP_", i), b.EQUIP[i] ? kTrue : kFalse);
    for (int i = 0; i < kSlots; ++i) store.set_string(numbered("_EQUIP_TOWER_", i), s.equip_tower[i]);
    for (int r = 0; r < rarity_count; ++r)
        for (int i = 0; i < kTowers; ++i) store.set_int(count_key(r, i), b.inventory[r][i]);
    for (int32_t u = 0; u < kGoldUpgradeCount; ++u) store.set_int(upgrade_key(u), s.upgrades[u]);
    for (int k = 0; k < kOffers; ++k) store.set_string(numbered("_SPRITE_ROLL_", k), s.roll_sprite[k]);
    for (int k = 0; k < kOffers; ++k) store.set_string(numbered("_LABEL_ROLL_", k), s.roll_label[k]);
    for (int m = 0; m < kMissions; ++m)
        store.set_string(numbered("_CLEAR_MISSION_", m), s.clear_mission[m] ? kTrue : kFalse);
    store.set_string("_MISSION_NOTICE_0", s.mission_notice_0);
    store.set_int(profile_key::SAVED_GAME, SAVED::SAVED);
    return batch.commit();
}

// A notice of the snapshot in the mission notice's panel. It keeps to the notices' rule: it waits
// until none of the three is shown, shows itself for the mission notice's time, then hides.
engine::Routine snapshot_notice(engine::Ref<engine::Node> tower, engine::Ref<engine::Node> gold,
                                engine::Ref<engine::Node> panel, std::string title, std::string text) {
    auto shown = [](const engine::Ref<engine::Node>& n) { return n && n->active_self(); };
    while (shown(tower) || shown(gold) || shown(panel)) co_await engine::next_frame();
    engine::Node* node = panel.get();
    if (!node) co_return;
    if (NoticeView* view = node->get<NoticeView>()) {
        if (engine::Label* l = view->title.get()) l->text = tr(title);
        if (engine::Label* l = view->text.get()) l->text = tr(text);
    }
    node->set_active(true);
    co_await engine::wait(LOG::NOTICE_MISSION_DESTROY);
    if (engine::Node* still = panel.get()) still->set_active(false);
}

}  // namespace

// [SECTION] saving

bool MNG_GAME::AUTO_SAVE() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    if (!o || !t) return false;
    // A battle that has ended (the result or the final puppet) has nothing left to resume.
    if (o->_GAME_OVER || o->_ROUND_CLEARED) return false;
    const Snapshot s = capture(*o, *t, TOWER_UPGRADE::H(), TOWER_MISSION::H());
    if (const std::string problem = problem_of(s); !problem.empty()) {
        engine::log("snapshot: not saved, " + problem);
        return false;
    }
    if (!write_snapshot(platform::profile(), s)) {
        engine::log("snapshot: the profile could not store it");
        return false;
    }
    return true;
}

void MNG_GAME::SAVE_GAME() {
    if (AUTO_SAVE()) {
        CHANGE_SCENE();
        return;
    }
    // Nothing saved: the player stays in the battle and is told why.
    const MNG_OBJECT* o = MNG_OBJECT::H();
    const bool ended = !o || o->_GAME_OVER || o->_ROUND_CLEARED;
    if (MNG_POPUP* p = MNG_POPUP::H())
        start_routine(snapshot_notice(p->POPUP_NOTICE_TOWER, p->POPUP_NOTICE_GOLD, p->POPUP_NOTICE_MISSION,
                                      ended ? kRefusedTitle : kFailedTitle,
                                      ended ? kRefusedText : kFailedText));
}

// [SECTION] resuming

void MNG_GAME::LOAD_SAVE() {
    platform::ProfileStore& store = platform::profile();
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    TOWER_UPGRADE* up = TOWER_UPGRADE::H();
    TOWER_MISSION* mission = TOWER_MISSION::H();
    if (!o || !t) return;

    std::string problem;
    const std::optional<Snapshot> saved = read_snapshot(store, problem);
    if (!saved) {
        // A fresh battle: steps 1 to 10 of the start already set one up; the base and the missions
        // skipped theirs because the flag said a snapshot was present.
        engine::log("snapshot: cannot be resumed, " + problem + "; a fresh battle starts");
        store.set_int(profile_key::SAVED_GAME, SAVED::NULL_);
        t->_HP_MAX = static_cast<float>(hp_max_shown(0));
        t->_HP = t->_HP_MAX;
        t->SET_TOWER();
        t->SET_TOWER_HP();
        if (mission) mission->INIT_MISSION();
        if (MNG_POPUP* p = MNG_POPUP::H())
            start_routine(snapshot_notice(p->POPUP_NOTICE_TOWER, p->POPUP_NOTICE_GOLD,
                                          p->POPUP_NOTICE_MISSION, kBrokenTitle, kBrokenText));
        return;
    }
    const Snapshot& s = *saved;
    const ObjectState& b = s.battle;

    store.set_int(profile_key::SAVED_GAME, SAVED::SAVED);
    o->_ROUND = b._ROUND;
    // The resumed round shows at once, not only when its lead-in is over.
    if (engine::Label* l = o->LABEL_TIMER.get()) l->text = std::to_string(o->_ROUND + 1) + "/50";
    SET_MONEY(b._MONEY);
    t->_HP_MAX = s.hp_max;
    t->_HP = s.hp;
    o->_EXP = b._EXP;
    o->_TICKET = b._TICKET;
    o->_DIAMOND = b._DIAMOND;

    // The charge is back, the fever itself is not (the start reset it).
    o->_FEVER_COUNT = b._FEVER_COUNT;
    if (engine::Sprite* gauge = o->SPRITE_FEVER.get()) {
        gauge->color = b._FEVER_COUNT < BALANCE::FEVER_COUNT ? kFeverCharging : kFeverReady;
        const float fill = static_cast<float>(b._FEVER_COUNT) / static_cast<float>(BALANCE::FEVER_COUNT);
        engine::TweenFillamount::Begin(gauge->node(), 1.0f / speed(), std::min(fill, 1.0f));
    }
    o->_EQUIP_TOWER_QUANTITY = b._EQUIP_TOWER_QUANTITY;

    // Slots: every cooldown starts at 0; each open slot of the snapshot adds to the slot price.
    t->SET_TOWER();
    for (int i = 0; i < kSlots; ++i) {
        o->EQUIP[i] = b.EQUIP[i];
        if (b.EQUIP[i]) o->_PRICE_EQUIP += PRICE::EQUIP;
        t->EQUIP_TOWER[i] = s.equip_tower[i];
        inventory::show_slot_tower(*o, i, s.equip_tower[i]);
    }
    o->inventory = b.inventory;
    // The saved levels already hold the perks of the first start; this start's are replaced.
    if (up)
        for (int32_t u = 0; u < kGoldUpgradeCount; ++u) up->gold[u].level = s.upgrades[u];
    for (int k = 0; k < kOffers; ++k) {
        if (engine::Sprite* sprite = o->SPRITE_ROLL[k].get()) sprite->sprite_name = s.roll_sprite[k];
        if (engine::Label* label = o->LABEL_ROLL[k].get()) label->text = tr(s.roll_label[k]);
    }
    // Mission 0's tower follows its restored description before the counters are checked.
    if (mission) {
        mission->_CLEAR_MISSION = s.clear_mission;
        mission->restore_mission_notice(s.mission_notice_0);
    }

    open_offer_boxes();  // covers are not saved: the resumed round says which boxes are open
    SET_EQUIP();
    SET_TOWER();
    if (up) up->SET_UPGRADE();
    if (mission) mission->SAVED_CHECK_MISSION();
    t->SET_TOWER_HP();
    REFRESH_GOT_GOODS();
}

}  // namespace rimguard
