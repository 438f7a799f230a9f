// The autoplay: battles played headless by a plain player who acts only through the controls a
// player has (taps on visible, uncovered buttons, at a human rate, never while the game is
// paused), one line a battle, and a report of the battles in Markdown and JSON. Seeds run in
// parallel in one process, each battle a game of its own on a thread of its own.
//
// The plain player's plan, checked every few game seconds: take gift boxes, heal when the base is
// low, then in the menu merge every triple, open slots, draw towers, equip the best towers
// (swapping out weaker ones) and spend a quarter of the gold earned on rarity upgrades.
//
// Two players play as people do, doing only what the screen shows. The novice takes a turn once
// a game second, in which it merges one cell the screen marks as mergeable, equips the best
// inventory tower into the first free slot, buys the next slot when a tower still waits and the
// gold covers it, and draws with all the gold left (each at most once a turn, the draws as many
// as the gold pays); it never upgrades, heals, uses fever or takes gift boxes. The careless
// player is the novice taking its turn every ten game seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"

namespace engine {
class Engine;
}

namespace app {

// What one battle came to.
struct BattleOutcome {
    uint32_t seed = 0;
    int mode = 100;
    std::string player = "plain";
    bool cleared = false;
    int round = 0;         // the round the base fell in, or 50
    float lowest_hp = 0;   // the base's lowest point
    int lowest_round = 0;  // the round it came in (1..50)
    std::vector<float> hp_after_round;
    std::vector<float> hp_low_by_round;  // the base's lowest point in each round played (1..50)
    float hp_max = 100;                  // the base's full hit points
    double game_sec_x1 = 0;
    std::map<std::string, int64_t> gold_earned, gold_spent;
    std::vector<std::string> slots;              // the towers in the slots at the end ("NULL" when empty)
    std::map<std::string, int> inventory;        // towers held at the end
    int64_t damage = 0;                          // all damage dealt (the puppet's included)
    std::vector<double> slot_damage;             // by equip slot
    std::map<std::string, double> tower_damage;  // by tower id
    std::map<std::string, double>
        tower_seconds;          // game seconds at x1 each tower id sat in a slot, summed over slots
    double unknown_damage = 0;  // hits no shot could be named for (must stay 0)
    int minion_kills = 0, boss_kills = 0;
    int taps = 0;        // controls pressed
    int refused = 0;     // presses a player could not have made (must stay 0)
    std::string digest;  // of the final battle state
    int64_t wall_ms = 0;
    std::string failure;  // what the battle threw when it broke off (refused is then -1); empty else
};

enum class Player { plain, novice, careless };
// "plain", "novice", "careless"; plain for anything else.
Player player_named(const std::string& name);

// The player of one battle. step() runs before each frame; it reads what the screen shows
// and the battle state, and acts only by pressing controls through `press`.
class AutoPlayer {
  public:
    explicit AutoPlayer(engine::Engine& e, Player who = Player::plain) : engine_(e), who_(who) {}
    // Chooses and makes at most one press; false once the result has been shown.
    bool step();
    int taps() const { return taps_; }
    int refused() const { return refused_; }
    // Speed factor the player sets with the speed button at the battle's start.
    int wanted_speed = 1;
    // Between battles, as a campaign's player: diamonds it may spend on permanent upgrades in the
    // battle's shop page (25 a level, the lower of the `permanent` rarities first), and tickets on
    // the shop's offers (the dearest open box it can pay).
    int diamonds_for_permanent = 0;
    std::vector<int> permanent = {0};
    bool buy_offers = false;
    // The game times at which the novice or the careless player opened the menu for a turn.
    const std::vector<double>& turns() const { return turns_; }
    // Frames between two presses (15: four a second) and between two visits of the menu; the
    // novice's and the careless player's turns.
    static constexpr int kPressFrames = 15;
    static constexpr double kMenuEverySec = 2.0;
    static constexpr double kNoviceEverySec = 1.0;
    static constexpr double kCarelessEverySec = 10.0;

  private:
    bool press(const std::string& path);
    std::string next_press();
    std::string in_menu();
    std::string finish_popup();
    std::string novice_turn();
    std::string novice_in_menu();
    bool marked_mergeable(int rarity, int index) const;
    std::string shopping();
    bool visible(const std::string& path) const;

    engine::Engine& engine_;
    Player who_;
    std::vector<double> turns_;
    bool merged_ = false, equipped_ = false, bought_slot_ = false;  // this turn's steps done
    int wait_frames_ = 0;
    int taps_ = 0, refused_ = 0;
    double last_menu_time_ = -100;
    std::string pending_;    // what an opened popup is for: "merge", "equip", "change", "buy"
    std::string pick_cell_;  // the cell to pick in the select popup
    int64_t upgrade_spent_ = 0;
    int permanent_spent_ = 0;
    bool shopped_ = false;
};

// `rimguard --autoplay --campaign N`: N battles in a row on one profile, as a plain player plays
// between them too; a line a battle and the campaign report.
int run_campaign(const Options& o, std::ostream& out);

// A campaign battle as the choice of the next mode sees it: the index of its mode in game_modes,
// whether it was cleared and the round it reached.
struct PlayedBattle {
    int mode = 0;
    bool cleared = false;
    int round = 0;
};
// The mode the campaign's player plays next, `top` being the highest it has opened: one lower
// after a battle there that fell before round 20 (once), or after `step_back` losses there in a
// row; after a lost battle below the top, one lower than that one (down to the lowest), after a
// won one the top again. With `step_back` 0 it never steps back but once after an early loss.
int next_campaign_mode(int top, const std::vector<PlayedBattle>& done, int step_back);

// The profile keys a battle starts from: those of the catalogue that the profile file holds (none
// for an empty path).
using StartProfile = std::vector<std::pair<std::string, int>>;
StartProfile read_start_profile(const std::string& path);

// One battle on this thread, a game of its own: the profile from `o.profile` (fresh when empty) in
// memory, or the keys given; the mode, the seed; optionally recorded to `record_file`.
BattleOutcome play_battle(const Options& o, uint32_t seed, const std::string& record_file);
BattleOutcome play_battle(const Options& o, uint32_t seed, const std::string& record_file,
                          const StartProfile& start_profile);

// `rimguard --autoplay`: the seeds in parallel (--jobs at once, each on a thread), a line each in
// seed order, then the report.
int run_autoplay(const Options& o, std::ostream& out);
// The seeds' battles as `play` plays them, `jobs` at once on threads of their own, with a line each
// in seed order as soon as those before it are done. A battle that throws is reported failed, with
// its seed and the exception's message, and the others play on.
std::vector<BattleOutcome> play_seeds(const Options& o, const std::vector<uint32_t>& seeds, size_t jobs,
                                      const std::function<BattleOutcome(uint32_t)>& play, std::ostream& out);

// The game mode named or given as a value ("GOLD", "500"); 0 when unknown.
int mode_value(const std::string& name_or_value);
std::string mode_name(int value);

std::string outcome_json(const BattleOutcome& b);
bool parse_outcome_json(const std::string& text, BattleOutcome& b);
std::string battle_line(const BattleOutcome& b);
void write_report(const std::vector<BattleOutcome>& battles, const std::string& path_base, std::ostream& out);

}  // namespace app
