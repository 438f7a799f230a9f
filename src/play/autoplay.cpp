// The autoplay (autoplay.h): the plain player, one battle, the seeds in parallel on threads and
// the report.
//
// - The player never writes battle state: it reads the state and the screen and presses controls
//   through the same check as a script's tap (hidden, covered, disabled or off-screen controls
//   are refused and counted), so a recording of its presses replays to the same battle.
// - Human rate: one press per kPressFrames frames of real time, the menu at most every
//   kMenuEverySec game seconds; nothing while the game is paused, except the gift popup's close
//   button (that pause is the game's own).
// [SECTION] names and modes  [SECTION] the player  [SECTION] one battle  [SECTION] seeds in
// parallel  [SECTION] JSON  [SECTION] the report
#include "play/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/program.h"
#include "combat/mng_tower.h"
#include "core/battle_tally.h"
#include "core/mng_data.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "core/tower_id.h"
#include "engine/engine.h"
#include "platform/profile_store.h"
#include "play/replay.h"
#include "play/runner.h"
#include "ui/mng_menu.h"
#include "upgrades/tower_upgrade.h"

namespace app {

using rimguard::MNG_OBJECT;
using rimguard::MNG_TOWER;

// [SECTION] names and modes

namespace {

// "NORMAL" .. "EPIC": the rarity's part of the node names and of its permanent upgrade key.
std::string rarity_text(int rarity) {
    return std::string(rimguard::rarity_name(rarity));
}

}  // namespace

int mode_value(const std::string& s) {
    for (const rimguard::GameMode& m : rimguard::game_modes) {
        std::string upper = s;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == m.name || s == std::to_string(m.value)) return m.value;
    }
    return 0;
}

std::string mode_name(int value) {
    const rimguard::GameMode* m = rimguard::find_game_mode(value);
    return m ? std::string(m->name) : std::to_string(value);
}

// [SECTION] the player

bool AutoPlayer::visible(const std::string& path) const {
    return ScriptRunner::find(engine_, path) != nullptr;
}

bool AutoPlayer::press(const std::string& path) {
    engine::Vec2 at;
    std::string why;
    wait_frames_ = kPressFrames;
    if (!ScriptRunner::tap_point(engine_, path, at, why)) {
        if (++refused_ <= 5) std::fprintf(stderr, "rimguard: autoplay: refused: %s\n", why.c_str());
        return false;
    }
    engine_.queue_tap(at);
    ++taps_;
    return true;
}

namespace {

int rarity_of(const std::string& id) {
    return id.size() > 1 && id[1] == '_' ? id[0] - '0' : -1;
}

std::string cell_path(int rarity, int index) {
    return "MENU_TOWER/3_LABEL_" + rarity_text(rarity) + "/2_SELL_" + std::to_string(index);
}

// Equipped copies of a tower.
int equipped(const MNG_TOWER& t, std::string_view id) {
    return static_cast<int>(std::count(t.EQUIP_TOWER.begin(), t.EQUIP_TOWER.end(), id));
}

// Three copies of a tower below EPIC, inventory and slots together: the merge rule.
bool can_merge(MNG_OBJECT& o, const MNG_TOWER& t, int rarity, int index) {
    return rarity < 4 && o.tower_counts(rarity)[index] + equipped(t, rimguard::tower_id(rarity, index)) >= 3;
}

// The best tower in the inventory: the highest rarity, then the most copies; -1, -1 when empty.
std::pair<int, int> best_held(MNG_OBJECT& o) {
    int best_r = -1, best_i = -1;
    for (int r = 4; r >= 0 && best_r < 0; --r)
        for (int i = 0; i < 6; ++i)
            if (o.tower_counts(r)[i] > 0 && (best_i < 0 || o.tower_counts(r)[i] > o.tower_counts(r)[best_i]))
                best_r = r, best_i = i;
    return {best_r, best_i};
}

// The first free slot, the first locked one and the weakest equipped one (-1 when there is none).
struct SlotScan {
    int free = -1, locked = -1, weakest = -1;
};

SlotScan scan_slots(const MNG_OBJECT& o, const MNG_TOWER& t) {
    SlotScan s;
    for (int k = 0; k < static_cast<int>(t.EQUIP_TOWER.size()); ++k) {
        if (!o.EQUIP[k]) {
            if (s.locked < 0) s.locked = k;
            continue;
        }
        const std::string& id = t.EQUIP_TOWER[k];
        if (id == "NULL" || id.empty()) {
            if (s.free < 0) s.free = k;
        } else if (s.weakest < 0 || rarity_of(id) < rarity_of(t.EQUIP_TOWER[s.weakest])) {
            s.weakest = k;
        }
    }
    return s;
}

// Gold earned so far, from the battle's own book.
int64_t gold_earned_total() {
    int64_t sum = 0;
    if (const rimguard::BattleTally* t = rimguard::BattleTally::current())
        for (const auto& [kind, gold] : t->gold_earned) sum += gold;
    return sum;
}

}  // namespace

Player player_named(const std::string& name) {
    if (name == "novice") return Player::novice;
    if (name == "careless") return Player::careless;
    return Player::plain;
}

bool AutoPlayer::step() {
    if (wait_frames_ > 0) {
        --wait_frames_;
        return true;
    }
    if (engine_.scene_name() != "3_GAME" || engine_.fading()) return true;
    if (visible("POPUP_RESULT/3_HOME/BUTTON_HOME")) return false;
    const std::string next = next_press();
    if (!next.empty()) press(next);
    return true;
}

std::string AutoPlayer::next_press() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    rimguard::MNG_MENU* menu = rimguard::MNG_MENU::H();
    if (!o || !t || !menu) return {};
    // The result waits for game time: a menu still open over it is closed.
    if (o->_GAME_OVER) return menu->is_open() ? "BUTTON_BACK" : std::string();

    // The game's own pause: the gift popup waits for its close button.
    if (visible("POPUP_REWARD/3_CLOSE")) return "POPUP_REWARD/3_CLOSE";
    if (engine_.time_scale() == 0 && !menu->is_open()) return {};  // paused: hands off
    if (menu->is_open()) return who_ == Player::plain ? in_menu() : novice_in_menu();

    if (o->_GAME_SPEED != wanted_speed && o->_GAME_SPEED >= 1 && o->_GAME_SPEED <= 4) return "BUTTON_SPEED";
    if (who_ != Player::plain) return novice_turn();
    if (visible("GIFTBOX")) return "GIFTBOX";
    if (t->_HP < 0.4f * t->_HP_MAX && o->_MONEY >= 16 && o->_ROUND_STARTED) return "BUTTON_HEAL";
    if (engine_.time() - last_menu_time_ < kMenuEverySec / std::max(1, o->_GAME_SPEED)) return {};
    last_menu_time_ = engine_.time();
    // Worth a visit: gold for a draw, or a triple to merge.
    bool work = o->_MONEY >= rimguard::PRICE::TOWER;
    for (int r = 0; r < 4 && !work; ++r)
        for (int i = 0; i < 6 && !work; ++i) work = can_merge(*o, *t, r, i);
    for (size_t s = 0; s < t->EQUIP_TOWER.size() && !work; ++s)
        work = o->EQUIP[s] && t->EQUIP_TOWER[s] == "NULL";
    return work ? "BUTTON_MENU" : std::string();
}

// An open popup finishes what it was opened for; empty when none is open.
std::string AutoPlayer::finish_popup() {
    MNG_OBJECT& o = *MNG_OBJECT::H();
    if (visible("POPUP_EQUIP")) {
        pending_.clear();
        return o._MONEY >= o._PRICE_EQUIP ? "POPUP_EQUIP/BUTTON_BUY" : "POPUP_EQUIP/BUTTON_CLOSE";
    }
    if (visible("POPUP_TOWER")) {
        std::string what = pending_;
        pending_.clear();
        if (what == "merge") return "POPUP_TOWER/BUTTON_MERGE";
        if (what == "equip") return "POPUP_TOWER/BUTTON_EQUIP";
        return "POPUP_TOWER/BUTTON_CLOSE";
    }
    if (visible("POPUP_CHANGE")) {
        if (pending_ == "change") return "POPUP_CHANGE/BUTTON_CHANGE";
        return "POPUP_CHANGE/BUTTON_CLOSE";
    }
    if (visible("POPUP_SELECT")) {
        pending_.clear();
        std::string cell = pick_cell_;
        pick_cell_.clear();
        return cell.empty() ? "POPUP_SELECT/BUTTON_CLOSE" : cell;
    }
    return {};
}

// The novice's and the careless player's turn, once every kNoviceEverySec or kCarelessEverySec
// game seconds: the menu opens when there is something to do in it.
std::string AutoPlayer::novice_turn() {
    MNG_OBJECT& o = *MNG_OBJECT::H();
    MNG_TOWER& t = *MNG_TOWER::H();
    const double every = who_ == Player::careless ? kCarelessEverySec : kNoviceEverySec;
    if (engine_.time() - last_menu_time_ < every / std::max(1, o._GAME_SPEED)) return {};
    last_menu_time_ = engine_.time();
    bool work = o._MONEY >= rimguard::PRICE::TOWER;
    for (int r = 0; r < 4 && !work; ++r)
        for (int i = 0; i < 6 && !work; ++i) work = can_merge(o, t, r, i);
    if (!work && best_held(o).first >= 0) {
        const SlotScan slots = scan_slots(o, t);
        work = slots.free >= 0 || (slots.locked >= 0 && o._MONEY >= o._PRICE_EQUIP);
    }
    if (!work) return {};
    turns_.push_back(engine_.time());
    merged_ = equipped_ = bought_slot_ = false;
    return "BUTTON_MENU";
}

// Whether the screen marks the inventory cell as mergeable: its merge mark is shown.
bool AutoPlayer::marked_mergeable(int rarity, int index) const {
    return visible(cell_path(rarity, index) + "/MERGE_MARK");
}

// In the menu, one press at a time: merge one cell the screen marks, equip the best inventory
// tower into the first free slot, buy the next slot for a tower still waiting, draw with the gold
// left, and close the menu.
std::string AutoPlayer::novice_in_menu() {
    MNG_OBJECT& o = *MNG_OBJECT::H();
    MNG_TOWER& t = *MNG_TOWER::H();
    if (std::string finish = finish_popup(); !finish.empty()) return finish;
    if (rimguard::MNG_MENU::H()->STATE_MENU != rimguard::UI::MENU_TOWER) return "2_ICON_TOWER";
    for (int r = 0; r < 4 && !merged_; ++r)
        for (int i = 0; i < 6; ++i)
            if (marked_mergeable(r, i)) {
                pending_ = "merge";
                merged_ = true;
                return cell_path(r, i);
            }
    merged_ = true;
    const auto [best_r, best_i] = best_held(o);
    const SlotScan slots = scan_slots(o, t);
    if (!equipped_ && best_r >= 0 && slots.free >= 0) {
        pending_ = "equip";
        equipped_ = true;
        return cell_path(best_r, best_i);
    }
    equipped_ = true;
    if (!bought_slot_ && best_r >= 0 && slots.free < 0 && slots.locked >= 0 && o._MONEY >= o._PRICE_EQUIP) {
        bought_slot_ = true;
        return "EQUIP_SLOTS/2_SELL_" + std::to_string(slots.locked);
    }
    bought_slot_ = true;
    if (o._MONEY >= rimguard::PRICE::TOWER) return "MENU_TOWER/BUTTON_CREATE_TOWER";
    return "BUTTON_BACK";
}

std::string AutoPlayer::in_menu() {
    MNG_OBJECT& o = *MNG_OBJECT::H();
    MNG_TOWER& t = *MNG_TOWER::H();
    rimguard::MNG_MENU& menu = *rimguard::MNG_MENU::H();
    rimguard::TOWER_UPGRADE* up = rimguard::TOWER_UPGRADE::H();
    if (std::string finish = finish_popup(); !finish.empty()) return finish;
    if (std::string buy = shopping(); !buy.empty()) return buy;
    const bool on_towers = menu.STATE_MENU == rimguard::UI::MENU_TOWER;
    auto towers_page = [&](const std::string& then) {
        return on_towers ? then : std::string("2_ICON_TOWER");
    };

    // 1. Merge every triple, inventory and slots together.
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 6; ++i)
            if (can_merge(o, t, r, i)) {
                if (on_towers) pending_ = "merge";
                return towers_page(cell_path(r, i));
            }

    const auto [best_r, best_i] = best_held(o);
    const auto [free_slot, locked_slot, weakest] = scan_slots(o, t);

    // 2. Equip the best tower into a free slot; swap it for a weaker equipped one.
    if (best_r >= 0 && free_slot >= 0) {
        if (on_towers) pending_ = "equip";
        return towers_page(cell_path(best_r, best_i));
    }
    if (best_r >= 0 && weakest >= 0 && rarity_of(t.EQUIP_TOWER[weakest]) < best_r) {
        if (!on_towers) return "2_ICON_TOWER";
        pending_ = "change";
        pick_cell_ = cell_path(best_r, best_i);
        return "EQUIP_SLOTS/2_SELL_" + std::to_string(weakest);
    }

    // A quarter of the gold earned goes to rarity upgrades of the strongest equipped rarity.
    const int64_t reserve = std::max<int64_t>(0, gold_earned_total() / 4 - upgrade_spent_);
    int top = -1;
    for (const std::string& id : t.EQUIP_TOWER) top = std::max(top, rarity_of(id));
    if (up && top >= 0) {
        const int32_t prices[] = {up->_PRICE_NORMAL, up->_PRICE_MAGIC, up->_PRICE_RARE, up->_PRICE_UNIQUE,
                                  up->_PRICE_EPIC};
        const int32_t price = prices[top];
        if (price > 0 && price <= o._MONEY && price <= reserve) {
            if (menu.STATE_MENU != rimguard::UI::MENU_UPGRADE) return "2_ICON_UPGADE";
            upgrade_spent_ += price;
            return "MENU_UPGRADE/3_LABEL_" + rarity_text(top);
        }
    }
    const int64_t spendable = o._MONEY - std::min<int64_t>(reserve, o._MONEY);

    // 3. Open a slot when there is nothing free, else draw.
    if (locked_slot >= 0 && free_slot < 0 && spendable >= o._PRICE_EQUIP)
        return towers_page("EQUIP_SLOTS/2_SELL_" + std::to_string(locked_slot));
    if (spendable >= rimguard::PRICE::TOWER) return towers_page("MENU_TOWER/BUTTON_CREATE_TOWER");
    return "BUTTON_BACK";
}

// Spending of the profile's diamonds and tickets, at the first visits of the menu.
std::string AutoPlayer::shopping() {
    rimguard::MNG_MENU& menu = *rimguard::MNG_MENU::H();
    platform::ProfileStore& p = platform::profile();
    if (!shopped_ && permanent_spent_ + rimguard::UPGRADE::INFINITY_ <= diamonds_for_permanent &&
        p.get_int(rimguard::profile_key::USER_DIAMOND) >= rimguard::UPGRADE::INFINITY_) {
        int pick = permanent.empty() ? 0 : std::clamp(permanent.front(), 0, 4);
        for (int r : permanent)
            if (r >= 0 && r <= 4 &&
                p.get_int(rimguard::shop_key(rarity_text(r))) <
                    p.get_int(rimguard::shop_key(rarity_text(pick))))
                pick = r;
        if (menu.STATE_MENU != rimguard::UI::MENU_SHOP) return "2_ICON_SHOP";
        permanent_spent_ += rimguard::UPGRADE::INFINITY_;
        return "MENU_SHOP/3_LABEL_" + rarity_text(pick);
    }
    if (buy_offers) {
        // The dearest open offer it can pay; a reroll (5 tickets) once every box it could pay is sold.
        static constexpr int kPrices[] = {30, 90, 270, 810};
        const int tickets = p.get_int(rimguard::profile_key::USER_TICKET);
        bool payable_sold = false;
        for (int k = 3; k >= 0; --k) {
            std::string box = "3_BOX_" + std::to_string(k);
            if (tickets < kPrices[k] || ScriptRunner::find(engine_, box + "/LOCK")) continue;
            if (!visible(box)) {
                payable_sold = true;
                continue;
            }
            if (menu.STATE_MENU != rimguard::UI::MENU_TOWER) return "2_ICON_TOWER";
            return box;
        }
        if (payable_sold && tickets >= rimguard::PRICE::SHOP_REROLL + kPrices[0]) {
            if (menu.STATE_MENU != rimguard::UI::MENU_TOWER) return "2_ICON_TOWER";
            return "MENU_TOWER/BUTTON_REROLL";
        }
    }
    shopped_ = true;  // the permanent upgrades once a battle; offers at every visit
    return {};
}

// [SECTION] one battle

StartProfile read_start_profile(const std::string& path) {
    StartProfile keys;
    if (path.empty()) return keys;
    platform::OpenedProfile opened = platform::open_sqlite_profile(path);
    for (std::string_view k : rimguard::profile_key_catalogue) {
        std::string key(k);
        if (opened.store->has_key(key)) keys.emplace_back(key, opened.store->get_int(key));
    }
    return keys;
}

BattleOutcome play_battle(const Options& o, uint32_t seed, const std::string& record_file) {
    return play_battle(o, seed, record_file, read_start_profile(o.profile));
}

BattleOutcome play_battle(const Options& o, uint32_t seed, const std::string& record_file,
                          const StartProfile& start_profile) {
    const auto began = std::chrono::steady_clock::now();
    BattleOutcome b;
    b.seed = seed;
    b.mode = mode_value(o.mode);
    b.player = o.player;

    Options po = o;
    po.seed = seed;
    po.memory_profile = true;
    Program program(po);
    std::string error;
    if (!program.init(error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        b.refused = -1;
        return b;
    }
    for (const auto& [key, value] : start_profile) platform::profile().set_int(key, value);
    // The autoplay has seen the tutorial; a snapshot would resume another battle.
    platform::profile().set_int(rimguard::profile_key::USER_TUTORIAL, 1);
    platform::profile().set_int(rimguard::profile_key::SAVED_GAME, 0);

    engine::Engine& e = program.engine();
    program.start();
    // The mode as the lobby stores it; the battle scene is loaded as its start button does.
    if (rimguard::MNG_DATA* data = rimguard::MNG_DATA::H()) data->_GAME_MODE = b.mode;
    std::unique_ptr<Recorder> recorder;
    if (!record_file.empty()) recorder = std::make_unique<Recorder>(e, seed);
    if (recorder) recorder->scene_loaded("3_GAME");
    e.load_scene_now("3_GAME");

    AutoPlayer player(e, player_named(o.player));
    player.wanted_speed = std::clamp(o.speed, 1, 4);
    b.lowest_hp = 1e9f;
    // At most an hour of game time at x1, or two hours of frames: a stuck battle ends.
    const long frame_cap = 60L * 60 * 60 * 2;
    for (long f = 0; f < frame_cap; ++f) {
        if (!player.step()) break;
        const rimguard::BattleTally* tally = rimguard::BattleTally::current();
        const double x1_before = tally ? tally->game_sec_x1 : 0;
        e.frame(kFrameSec);
        // The time each tower kind was equipped, so its damage can be read as a rate.
        if (MNG_TOWER* t = MNG_TOWER::H(); t && tally && rimguard::BattleTally::current() == tally)
            if (const double x1 = tally->game_sec_x1 - x1_before; x1 > 0)
                for (const std::string& id : t->EQUIP_TOWER)
                    if (!id.empty() && id != "NULL") b.tower_seconds[id] += x1;
        if (MNG_TOWER* t = MNG_TOWER::H(); t && MNG_OBJECT::H() && !MNG_OBJECT::H()->_GAME_OVER) {
            const int round = std::min(50, MNG_OBJECT::H()->_ROUND + 1);
            if (t->_HP < b.lowest_hp) {
                b.lowest_hp = t->_HP;
                b.lowest_round = round;
            }
            if (round >= 1) {
                if (b.hp_low_by_round.size() < static_cast<size_t>(round))
                    b.hp_low_by_round.resize(static_cast<size_t>(round), t->_HP);
                b.hp_low_by_round[static_cast<size_t>(round) - 1] =
                    std::min(b.hp_low_by_round[static_cast<size_t>(round) - 1], t->_HP);
            }
        }
    }

    MNG_OBJECT* obj = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    if (obj && t) {
        b.cleared = obj->_ROUND_CLEARED;
        b.round = obj->_ROUND_CLEARED ? 50 : obj->_ROUND + 1;
        for (const std::string& id : t->EQUIP_TOWER) b.slots.push_back(id.empty() ? "NULL" : id);
        for (int r = 0; r < 5; ++r)
            for (int i = 0; i < 6; ++i)
                if (int n = obj->tower_counts(r)[i]; n > 0)
                    b.inventory[std::string(rimguard::tower_id(r, i))] = n;
    }
    if (const rimguard::BattleTally* tally = rimguard::BattleTally::current()) {
        b.hp_after_round = tally->hp_after_round;
        b.hp_max = tally->hp_max;
        b.game_sec_x1 = tally->game_sec_x1;
        b.gold_earned = tally->gold_earned;
        b.gold_spent = tally->gold_spent;
        b.damage = std::llround(tally->total_damage());
        b.slot_damage.assign(tally->slot_damage.begin(), tally->slot_damage.end());
        b.tower_damage = tally->tower_damage;
        b.unknown_damage = tally->other_damage;
        b.minion_kills = tally->minion_kills;
        b.boss_kills = tally->boss_kills;
    }
    if (b.lowest_hp > 1e8f) b.lowest_hp = 0;
    b.taps = player.taps();
    b.refused = player.refused();
    b.digest = state_digest(e);
    if (recorder) recorder->finish(record_file);
    b.wall_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
            .count();
    return b;
}

// [SECTION] seeds in parallel

int run_autoplay(const Options& o, std::ostream& out) {
    if (mode_value(o.mode) == 0) {
        std::fprintf(stderr, "rimguard: unknown game mode '%s'\n", o.mode.c_str());
        return 64;
    }
    std::vector<uint32_t> seeds;
    for (uint64_t s = o.seed_from; s <= o.seed_to; ++s) seeds.push_back(static_cast<uint32_t>(s));
    if (!o.record.empty() && seeds.size() != 1) {
        std::fprintf(stderr, "rimguard: --record takes one seed (--seeds N-N)\n");
        return 64;
    }
    const StartProfile start_profile = read_start_profile(o.profile);
    // A battle's outcome as its JSON reads back: the figures rounded as the JSON report has them,
    // so the Markdown report and the lines agree with it.
    auto play = [&](uint32_t seed) {
        BattleOutcome b = play_battle(o, seed, o.record, start_profile);
        BattleOutcome read;
        if (parse_outcome_json(outcome_json(b), read)) return read;
        return b;
    };
#ifdef __EMSCRIPTEN__
    // The browser build (the node runner) has no threads: one battle, played here.
    if (seeds.size() != 1) {
        std::fprintf(stderr,
                     "rimguard: this build plays one battle a run (--seeds N-N): it has no threads "
                     "to play more\n");
        return 64;
    }
    const size_t jobs = 1;
#else
    const size_t jobs = static_cast<size_t>(
        std::max(1, o.jobs > 0 ? o.jobs : static_cast<int>(std::thread::hardware_concurrency())));
#endif
    const std::vector<BattleOutcome> results = play_seeds(o, seeds, jobs, play, out);
    write_report(results, o.report, out);
    for (const BattleOutcome& b : results)
        if (b.refused != 0) return 1;
    return 0;
}

std::vector<BattleOutcome> play_seeds(const Options& o, const std::vector<uint32_t>& seeds, size_t jobs,
                                      const std::function<BattleOutcome(uint32_t)>& play, std::ostream& out) {
    auto play_or_fail = [&](uint32_t seed) {
        std::string why;
        try {
            return play(seed);
        } catch (const std::exception& ex) {
            why = ex.what();
        } catch (...) {
            why = "an unknown exception";
        }
        BattleOutcome b;
        b.seed = seed;
        b.mode = mode_value(o.mode);
        b.player = o.player;
        b.refused = -1;
        for (char& c : why)
            if (c == '\n' || c == '\r') c = ' ';  // one line a battle
        b.failure = why.empty() ? "an exception without a message" : why;
        return b;
    };
    std::vector<BattleOutcome> results(seeds.size());
#ifdef __EMSCRIPTEN__
    (void)jobs;
    for (size_t i = 0; i < seeds.size(); ++i) {
        results[i] = play_or_fail(seeds[i]);
        out << battle_line(results[i]) << "\n" << std::flush;
    }
#else
    // Each battle is a game of its own on a thread of its own (its program binds its context
    // there).
    jobs = std::min(seeds.size(), std::max<size_t>(1, jobs));
    std::vector<bool> done(seeds.size(), false);
    std::mutex lock;
    size_t next = 0, printed = 0;
    auto worker = [&] {
        for (;;) {
            size_t i;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (next >= seeds.size()) return;
                i = next++;
            }
            BattleOutcome b = play_or_fail(seeds[i]);
            std::lock_guard<std::mutex> hold(lock);
            results[i] = std::move(b);
            done[i] = true;
            while (printed < seeds.size() && done[printed])
                out << battle_line(results[printed++]) << "\n" << std::flush;
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 1; t < jobs; ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();
#endif
    return results;
}

// [SECTION] JSON

std::string outcome_json(const BattleOutcome& b) {
    nlohmann::json j;
    j["seed"] = b.seed;
    j["mode"] = mode_name(b.mode);
    j["player"] = b.player;
    j["cleared"] = b.cleared;
    j["round"] = b.round;
    j["lowest_hp"] = b.lowest_hp;
    j["lowest_round"] = b.lowest_round;
    j["hp_after_round"] = b.hp_after_round;
    j["hp_max"] = b.hp_max;
    j["hp_low_by_round"] = b.hp_low_by_round;
    j["game_sec_x1"] = std::round(b.game_sec_x1 * 10) / 10;
    j["gold_earned"] = b.gold_earned;
    j["gold_spent"] = b.gold_spent;
    j["slots"] = b.slots;
    j["inventory"] = b.inventory;
    j["damage"] = b.damage;
    j["slot_damage"] = b.slot_damage;
    j["tower_damage"] = b.tower_damage;
    nlohmann::json seconds = nlohmann::json::object();
    for (const auto& [id, sec] : b.tower_seconds) seconds[id] = std::round(sec * 10) / 10;
    j["tower_seconds"] = seconds;
    j["unknown_damage"] = b.unknown_damage;
    j["kills"] = {{"minions", b.minion_kills}, {"bosses", b.boss_kills}};
    j["taps"] = b.taps;
    j["refused"] = b.refused;
    j["digest"] = b.digest;
    j["wall_ms"] = b.wall_ms;
    if (!b.failure.empty()) j["failure"] = b.failure;
    return j.dump();
}

bool parse_outcome_json(const std::string& text, BattleOutcome& b) {
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        b.seed = j.at("seed").get<uint32_t>();
        b.mode = mode_value(j.at("mode").get<std::string>());
        b.cleared = j.at("cleared").get<bool>();
        b.round = j.at("round").get<int>();
        b.lowest_hp = j.at("lowest_hp").get<float>();
        b.lowest_round = j.at("lowest_round").get<int>();
        b.hp_after_round = j.at("hp_after_round").get<std::vector<float>>();
        b.player = j.value("player", std::string("plain"));
        b.hp_max = j.value("hp_max", 100.0f);
        b.hp_low_by_round = j.value("hp_low_by_round", std::vector<float>{});
        b.game_sec_x1 = j.at("game_sec_x1").get<double>();
        b.gold_earned = j.at("gold_earned").get<std::map<std::string, int64_t>>();
        b.gold_spent = j.at("gold_spent").get<std::map<std::string, int64_t>>();
        b.slots = j.at("slots").get<std::vector<std::string>>();
        b.inventory = j.at("inventory").get<std::map<std::string, int>>();
        b.damage = j.at("damage").get<int64_t>();
        b.slot_damage = j.at("slot_damage").get<std::vector<double>>();
        b.tower_damage = j.at("tower_damage").get<std::map<std::string, double>>();
        if (j.contains("tower_seconds"))
            b.tower_seconds = j.at("tower_seconds").get<std::map<std::string, double>>();
        b.unknown_damage = j.at("unknown_damage").get<double>();
        b.minion_kills = j.at("kills").at("minions").get<int>();
        b.boss_kills = j.at("kills").at("bosses").get<int>();
        b.taps = j.at("taps").get<int>();
        b.refused = j.at("refused").get<int>();
        b.digest = j.at("digest").get<std::string>();
        b.wall_ms = j.at("wall_ms").get<int64_t>();
        b.failure = j.value("failure", std::string());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// [SECTION] the report

namespace {

std::string minutes(double sec) {
    std::ostringstream s;
    s << static_cast<int>(sec / 60) << ":" << std::setw(2) << std::setfill('0') << static_cast<int>(sec) % 60;
    return s.str();
}

int64_t sum_of(const std::map<std::string, int64_t>& m) {
    int64_t s = 0;
    for (const auto& [k, v] : m) s += v;
    return s;
}

std::string by_kind(const std::map<std::string, int64_t>& m) {
    std::string s;
    for (const auto& [k, v] : m) s += (s.empty() ? "" : " ") + k + " " + std::to_string(v);
    return s.empty() ? "-" : s;
}

}  // namespace

std::string battle_line(const BattleOutcome& b) {
    std::ostringstream s;
    s << "seed " << b.seed << " " << mode_name(b.mode) << ": ";
    if (b.refused < 0) return s.str() + (b.failure.empty() ? "did not run" : "failed: " + b.failure);
    if (b.cleared)
        s << "cleared";
    else
        s << "lost in round " << b.round;
    s << ", lowest " << static_cast<int>(b.lowest_hp) << " HP in round " << b.lowest_round << ", "
      << minutes(b.game_sec_x1) << " at x1, gold " << sum_of(b.gold_earned) << " earned "
      << sum_of(b.gold_spent) << " spent, " << b.taps << " taps";
    if (b.refused > 0) s << ", " << b.refused << " REFUSED";
    return s.str();
}

void write_report(const std::vector<BattleOutcome>& battles, const std::string& path_base,
                  std::ostream& out) {
    int cleared = 0, late_low = 0;
    size_t failed = 0;
    double sec = 0;
    for (const BattleOutcome& b : battles) {
        cleared += b.cleared;
        late_low += b.lowest_round > 30;
        sec += b.game_sec_x1;
        failed += !b.failure.empty();
    }
    const size_t n = battles.size(), played = n - failed;
    std::ostringstream summary;
    summary << (battles.empty() ? std::string("plain") : battles.front().player) << " player: " << cleared
            << " of " << n << " cleared";
    if (failed > 0) summary << " (" << failed << " failed)";
    summary << "; lowest point after round 30 in " << late_low << "; "
            << minutes(played ? sec / static_cast<double>(played) : 0) << " a battle at x1 on average";
    out << summary.str() << "\n";
    if (path_base.empty()) return;

    std::string base = path_base;
    if (size_t dot = base.rfind('.'); dot != std::string::npos && base.find('/', dot) == std::string::npos)
        base.resize(dot);

    nlohmann::json j = nlohmann::json::array();
    for (const BattleOutcome& b : battles) j.push_back(nlohmann::json::parse(outcome_json(b)));
    std::ofstream(base + ".json") << j.dump(1) << "\n";

    std::ofstream md(base + ".md");
    md << "# Autoplay report\n\n" << summary.str() << ".\n\n";
    md << "| seed | mode | result | lowest HP (round) | time at x1 | gold earned | gold spent | kills | "
          "slots at the end |\n";
    md << "|---|---|---|---|---|---|---|---|---|\n";
    for (const BattleOutcome& b : battles) {
        std::string slots;
        for (const std::string& s : b.slots)
            if (s != "NULL") slots += (slots.empty() ? "" : " ") + s;
        md << "| " << b.seed << " | " << mode_name(b.mode) << " | "
           << (!b.failure.empty() ? "failed: " + b.failure
               : b.cleared        ? std::string("cleared")
                                  : "lost in round " + std::to_string(b.round))
           << " | " << static_cast<int>(b.lowest_hp) << " (" << b.lowest_round << ") | "
           << minutes(b.game_sec_x1) << " | " << by_kind(b.gold_earned) << " | " << by_kind(b.gold_spent)
           << " | " << b.minion_kills << " + " << b.boss_kills << " bosses | "
           << (slots.empty() ? "-" : slots) << " |\n";
    }
    md << "\n## Base hit points after each round\n\n";
    for (const BattleOutcome& b : battles) {
        md << "- seed " << b.seed << ":";
        for (float hp : b.hp_after_round) md << " " << static_cast<int>(hp);
        md << "\n";
    }
}

}  // namespace app
