// The campaign (autoplay.h, run_campaign): battles in a row on one profile. Between battles the
// plain player takes the rewards home, spends diamonds on relic draws in the lobby's shop (while
// it sells them) and on permanent upgrades in the battle's shop page, spends tickets on the
// battle shop's offers, and picks its next mode: the highest unlocked one, unless its last battle
// there fell before round 20, then the mode below it once (and, with --step-back N, once after every
// N losses in a row there, as a player who steps back from a wall to win a battle).
// - Everything goes through the controls, as in a single battle; the mode is chosen by the
//   lobby's mode button, or, in a lobby that has only its start button, stored as the lobby's
//   mode selection stores it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/program.h"
#include "core/battle_report.h"
#include "core/battle_tally.h"
#include "core/mng_data.h"
#include "core/mng_exp.h"
#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "core/tower_id.h"
#include "engine/engine.h"
#include "platform/profile_store.h"
#include "play/autoplay.h"
#include "play/runner.h"

namespace app {

namespace {

// The ladder is the mode table in its order.
using rimguard::game_modes;
using rimguard::rarity_names;
constexpr int kModes = static_cast<int>(game_modes.size());

struct CampaignBattle {
    int number = 0;
    int mode = 0;
    bool cleared = false;
    int round = 0;
    float lowest_hp = 0;
    int lowest_round = 0;
    int level = 0;  // shown level after the battle's pay
    std::array<int, 8> relics{};
    std::array<int, 5> permanent{};
    int diamonds = 0, tickets = 0;
    double game_sec_x1 = 0;
    // What the player gained since the battle before (the lobby's draws before this battle
    // included): levels, relic experience, permanent upgrade percent, and the best round of the
    // mode played (its new best, and by how much it rose).
    int level_gain = 0, relic_exp_gain = 0, permanent_gain = 0;
    int best_round = 0, best_round_gain = 0;
    bool gained() const {
        return level_gain > 0 || relic_exp_gain > 0 || permanent_gain > 0 || best_round_gain > 0;
    }
};

// The profile's progress that a battle can raise, to tell what it gained.
struct Progress {
    int level = 0, relic_exp = 0, permanent = 0;
    std::array<int, 9> best{};
};

int clears(int mode_index) {
    return platform::profile().get_int(rimguard::clear_key(game_modes[mode_index].name));
}

// A press through the player's check; false when the screen would not take it.
bool press(engine::Engine& e, const std::string& path, int& refused) {
    engine::Vec2 at;
    std::string why;
    if (!ScriptRunner::tap_point(e, path, at, why)) {
        if (++refused <= 5) std::fprintf(stderr, "rimguard: campaign: refused: %s\n", why.c_str());
        return false;
    }
    e.queue_tap(at);
    return true;
}

bool shown(engine::Engine& e, const std::string& path) {
    return ScriptRunner::find(e, path) != nullptr;
}

void frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(kFrameSec);
}

// Waits (up to `limit` frames) until no scene change is under way.
void settle(engine::Engine& e, int limit = 600) {
    for (int i = 0; i < limit && e.fading(); ++i) e.frame(kFrameSec);
    frames(e, AutoPlayer::kPressFrames);
}

// One press and its human pause.
bool act(engine::Engine& e, const std::string& path, int& refused) {
    const bool ok = press(e, path, refused);
    frames(e, AutoPlayer::kPressFrames);
    return ok;
}

// The lobby's prompts and notices that may stand in the way, answered as a plain player would.
void clear_lobby_prompts(engine::Engine& e, int& refused) {
    static const char* kAnswers[] = {"RESULT_TUTORIAL/5_CANCEL",   "RESULT_SAVED/5_CANCEL",
                                     "RESULT_PLEASE/BUTTON_LATER", "RESULT_RELIC/BUTTON_OK",
                                     "RESULT_SUCCESS/BUTTON_OK",   "RESULT_FAIL/BUTTON_OK",
                                     "RESULT_NOT_YET/BUTTON_OK",   "RESULT_INTERNET/BUTTON_OK"};
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (const char* path : kAnswers)
            if (shown(e, path)) any = act(e, path, refused) || any;
        if (!any) return;
    }
}

// A press the screen would take now.
bool pressable(engine::Engine& e, const std::string& path) {
    engine::Vec2 at;
    std::string why;
    return ScriptRunner::tap_point(e, path, at, why);
}

// Relic draws for 300 diamonds while the lobby's shop sells them and the diamonds last. False
// when the lobby sells none (no shop, or every relic at its highest level).
bool draw_relics(engine::Engine& e, int& refused) {
    if (!shown(e, "BUTTON_SHOP")) return false;
    bool sells = true;
    for (int draws = 0; draws < 20 && platform::profile().get_int(rimguard::profile_key::USER_DIAMOND) >= 300;
         ++draws) {
        if (!shown(e, "SHOP_RELIC/4_PRODUCT_1") && !act(e, "BUTTON_SHOP", refused)) return false;
        if (!pressable(e, "SHOP_RELIC/4_PRODUCT_1")) {  // sold out: every relic at its highest level
            sells = false;
            break;
        }
        if (!act(e, "SHOP_RELIC/4_PRODUCT_1", refused)) break;
        if (shown(e, "RESULT_BUY/5_BUY")) act(e, "RESULT_BUY/5_BUY", refused);
        if (shown(e, "RESULT_RELIC_EFFECT/CLOSED")) act(e, "RESULT_RELIC_EFFECT/CLOSED", refused);
        frames(e, 60);
        clear_lobby_prompts(e, refused);
    }
    if (shown(e, "POPUP_SHOP/BUTTON_CLOSE")) act(e, "POPUP_SHOP/BUTTON_CLOSE", refused);
    return sells;
}

// The next mode: the highest unlocked one, or one lower (next_campaign_mode).
int choose_mode(const std::vector<CampaignBattle>& done, int step_back) {
    int top = 0;
    while (top + 1 < kModes && clears(top) > 0) ++top;
    std::vector<PlayedBattle> played;
    for (const CampaignBattle& b : done) {
        int m = 0;
        while (m + 1 < kModes && game_modes[m].value != b.mode) ++m;
        played.push_back({m, b.cleared, b.round});
    }
    return next_campaign_mode(top, played, step_back);
}

// The two rarities whose towers dealt the most damage in the last battle (kept in the profile);
// NORMAL before the first battle.
std::vector<int> strongest_rarities() {
    const std::vector<rimguard::BattleReport> kept = rimguard::kept_reports();
    if (kept.empty()) return {0};
    std::array<double, 5> by{};
    for (const auto& [id, damage] : kept.front().tower_damage)
        if (id.size() > 1 && id[0] >= '0' && id[0] <= '4') by[id[0] - '0'] += damage;
    std::vector<int> order = {0, 1, 2, 3, 4};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return by[a] > by[b]; });
    order.resize(by[order[1]] > 0 ? 2 : 1);
    return order;
}

// FILE.md -> FILE.
std::string report_base(std::string path) {
    if (size_t dot = path.rfind('.'); dot != std::string::npos && path.find('/', dot) == std::string::npos)
        path.resize(dot);
    return path;
}

// The player's keys of the profile into a profile file of their own.
void save_profile(const std::string& path) {
    std::remove(path.c_str());
    platform::OpenedProfile copy = platform::open_sqlite_profile(path);
    platform::ProfileBatch batch(*copy.store);
    for (std::string_view k : rimguard::profile_key_catalogue) {
        const std::string key(k);
        if (platform::profile().has_key(key)) copy.store->set_int(key, platform::profile().get_int(key));
    }
}

Progress progress_now() {
    platform::ProfileStore& p = platform::profile();
    Progress g;
    g.level = p.get_int(rimguard::profile_key::USER_LEVEL) + 1;
    const auto& rows = rimguard::exp_tables().RELIC;
    for (int r = 0; r < 8; ++r) {
        const int level =
            std::clamp(p.get_int(rimguard::relic_level_key(r)), 0, static_cast<int>(rows.size()));
        for (int k = 0; k < level; ++k) g.relic_exp += rows[static_cast<size_t>(k)]._MAX_EXP;
        g.relic_exp += p.get_int(rimguard::relic_exp_key(r));
    }
    for (std::string_view r : rarity_names) g.permanent += p.get_int(rimguard::shop_key(r));
    for (int m = 0; m < kModes; ++m) g.best[m] = p.get_int(rimguard::best_round_key(game_modes[m].name));
    return g;
}

// "+2 levels, relic exp +15, permanent +1 %, best round 35 (+4)", or "nothing".
std::string gains_text(const CampaignBattle& b) {
    std::vector<std::string> parts;
    if (b.level_gain > 0)
        parts.push_back("+" + std::to_string(b.level_gain) + (b.level_gain == 1 ? " level" : " levels"));
    if (b.relic_exp_gain > 0) parts.push_back("relic exp +" + std::to_string(b.relic_exp_gain));
    if (b.permanent_gain > 0) parts.push_back("permanent +" + std::to_string(b.permanent_gain) + " %");
    if (b.best_round_gain > 0)
        parts.push_back("best round " + std::to_string(b.best_round) + " (+" +
                        std::to_string(b.best_round_gain) + ")");
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
    return s.empty() ? "nothing" : s;
}

// The longest run of battles in a row that `in_run` holds for: its length and first battle.
template <class Pred>
std::pair<int, int> longest_run(const std::vector<CampaignBattle>& battles, Pred in_run) {
    int best = 0, best_from = 0, run = 0;
    for (const CampaignBattle& b : battles) {
        run = in_run(b) ? run + 1 : 0;
        if (run > best) best = run, best_from = b.number - run + 1;
    }
    return {best, best_from};
}

std::string relic_text(const std::array<int, 8>& r) {
    std::string s;
    for (int v : r) s += std::to_string(v);
    return s;
}

}  // namespace

int next_campaign_mode(int top, const std::vector<PlayedBattle>& done, int step_back) {
    if (top == 0 || done.empty()) return top;
    const PlayedBattle& last = done.back();
    // A battle below the top is a step back: won, back to the top; lost, one mode further down.
    if (step_back > 0 && last.mode < top && !last.cleared) return std::max(last.mode - 1, 0);
    if (last.mode == top && !last.cleared && last.round < 20 &&
        (done.size() < 2 || done[done.size() - 2].mode == top))
        return top - 1;
    int losses = 0;  // the losses at the top since the last battle anywhere else
    for (auto b = done.rbegin(); b != done.rend() && b->mode == top && !b->cleared; ++b) ++losses;
    return step_back > 0 && losses >= step_back ? top - 1 : top;
}

int run_campaign(const Options& o, std::ostream& out) {
    Options po = o;
    po.memory_profile = o.profile.empty();
    Program program(po);
    std::string error;
    if (!program.init(error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        return 1;
    }
    platform::profile().set_int(rimguard::profile_key::USER_TUTORIAL, 1);
    program.start();
    engine::Engine& e = program.engine();
    int refused = 0;

    std::vector<CampaignBattle> battles;
    std::array<int, kModes> first_clear{};
    for (int m = 0; m < kModes; ++m)
        if (clears(m) > 0) first_clear[m] = -1;  // cleared before the campaign began

    e.load_scene_now("2_MAIN");  // the lobby, as the logo's tap leads to it
    for (int n = 1; n <= o.campaign; ++n) {
        const Progress before = progress_now();
        settle(e);
        clear_lobby_prompts(e, refused);
        const bool relic_shop = draw_relics(e, refused);
        platform::profile().set_int(rimguard::profile_key::SAVED_GAME, 0);
        const int m = choose_mode(battles, o.step_back);
        if (shown(e, game_modes[m].button)) {
            act(e, game_modes[m].button, refused);
            act(e, "RESULT_START/BUTTON_START", refused);
        } else {
            if (rimguard::MNG_DATA* d = rimguard::MNG_DATA::H()) d->_GAME_MODE = game_modes[m].value;
            act(e, "BUTTON_START", refused);
        }
        clear_lobby_prompts(e, refused);
        settle(e);
        if (e.scene_name() != "3_GAME") {
            std::fprintf(stderr, "rimguard: battle %d: the lobby did not start a battle\n", n);
            return 1;
        }

        AutoPlayer player(e, player_named(o.player));
        player.wanted_speed = std::clamp(o.speed, 1, 4);
        // Half the diamonds go to permanent upgrades while the lobby sells relic draws, else all.
        player.diamonds_for_permanent =
            platform::profile().get_int(rimguard::profile_key::USER_DIAMOND) / (relic_shop ? 2 : 1);
        player.permanent = strongest_rarities();
        player.buy_offers = true;
        CampaignBattle b;
        b.number = n;
        b.mode = game_modes[m].value;
        b.lowest_hp = 1e9f;
        for (long f = 0; f < 60L * 60 * 60 * 2 && player.step(); ++f) e.frame(kFrameSec);
        if (const rimguard::MNG_OBJECT* obj = rimguard::MNG_OBJECT::H()) {
            b.cleared = obj->_ROUND_CLEARED;
            b.round = obj->_ROUND_CLEARED ? 50 : obj->_ROUND + 1;
        }
        if (const rimguard::BattleTally* t = rimguard::BattleTally::current()) {
            b.game_sec_x1 = t->game_sec_x1;
            b.lowest_hp = t->hp_max;
            for (size_t r = 0; r < t->hp_after_round.size(); ++r)
                if (t->hp_after_round[r] < b.lowest_hp)
                    b.lowest_hp = t->hp_after_round[r], b.lowest_round = static_cast<int>(r) + 1;
            if (!b.cleared) b.lowest_hp = 0, b.lowest_round = b.round;
        }
        refused += player.refused();
        act(e, "POPUP_RESULT/3_HOME/BUTTON_HOME", refused);
        settle(e);

        platform::ProfileStore& p = platform::profile();
        b.level = p.get_int(rimguard::profile_key::USER_LEVEL) + 1;
        for (int r = 0; r < 8; ++r) b.relics[r] = p.get_int(rimguard::relic_level_key(r));
        for (size_t r = 0; r < rarity_names.size(); ++r)
            b.permanent[r] = p.get_int(rimguard::shop_key(rarity_names[r]));
        b.diamonds = p.get_int(rimguard::profile_key::USER_DIAMOND);
        b.tickets = p.get_int(rimguard::profile_key::USER_TICKET);
        const Progress after = progress_now();
        b.level_gain = after.level - before.level;
        b.relic_exp_gain = after.relic_exp - before.relic_exp;
        b.permanent_gain = after.permanent - before.permanent;
        b.best_round = after.best[m];
        b.best_round_gain = after.best[m] - before.best[m];
        if (b.cleared && first_clear[m] == 0) {
            first_clear[m] = n;
            // The profile that has just opened the next mode, for single battles there.
            if (!o.report.empty() && m + 1 < kModes)
                save_profile(report_base(o.report) + "-" + std::string(game_modes[m + 1].name) + ".db");
        }
        battles.push_back(b);

        std::ostringstream line;
        line << "battle " << n << " " << game_modes[m].name << ": "
             << (b.cleared ? std::string("cleared") : "lost in round " + std::to_string(b.round))
             << ", level " << b.level << ", relics " << relic_text(b.relics) << ", diamonds " << b.diamonds
             << ", tickets " << b.tickets << "; gained " << gains_text(b);
        out << line.str() << "\n" << std::flush;
    }

    // The ladder: when each mode was first cleared, and the length of each step.
    std::ostringstream ladder;
    int before = 0;
    for (int m = 0; m < kModes; ++m) {
        ladder << "- " << game_modes[m].name << ": ";
        if (first_clear[m] > 0) {
            const int step = first_clear[m] - before;
            ladder << "first cleared in battle " << first_clear[m] << " (" << step
                   << (step == 1 ? " battle" : " battles") << " after the step before)";
            before = first_clear[m];
        } else if (first_clear[m] < 0) {
            ladder << "cleared before the campaign";
        } else {
            ladder << "not cleared";
        }
        ladder << "\n";
    }
    const auto [losses, losses_from] =
        longest_run(battles, [](const CampaignBattle& b) { return !b.cleared; });
    const auto [bare, bare_from] = longest_run(battles, [](const CampaignBattle& b) { return !b.gained(); });
    std::ostringstream runs;
    runs << "longest run of losses: " << losses << " battles in a row"
         << (losses ? " from battle " + std::to_string(losses_from) : "")
         << "; longest run of battles that gained nothing: " << bare
         << (bare ? " from battle " + std::to_string(bare_from) : "") << "\n";
    ladder << runs.str();
    out << ladder.str();
    if (refused) out << refused << " presses refused\n";

    if (!o.report.empty()) {
        const std::string base = report_base(o.report);
        nlohmann::json j;
        j["first_clear"] = nlohmann::json::object();
        for (int m = 0; m < kModes; ++m) j["first_clear"][std::string(game_modes[m].name)] = first_clear[m];
        j["longest_losses"] = losses;
        j["longest_nothing_gained"] = bare;
        j["battles"] = nlohmann::json::array();
        for (const CampaignBattle& b : battles)
            j["battles"].push_back({{"battle", b.number},
                                    {"mode", mode_name(b.mode)},
                                    {"cleared", b.cleared},
                                    {"round", b.round},
                                    {"lowest_hp", b.lowest_hp},
                                    {"lowest_round", b.lowest_round},
                                    {"level", b.level},
                                    {"relics", b.relics},
                                    {"permanent", b.permanent},
                                    {"diamonds", b.diamonds},
                                    {"tickets", b.tickets},
                                    {"level_gain", b.level_gain},
                                    {"relic_exp_gain", b.relic_exp_gain},
                                    {"permanent_gain", b.permanent_gain},
                                    {"best_round", b.best_round},
                                    {"best_round_gain", b.best_round_gain},
                                    {"game_sec_x1", std::round(b.game_sec_x1)}});
        std::ofstream(base + ".json") << j.dump(1) << "\n";
        std::ofstream md(base + ".md");
        md << "# Campaign report\n\n"
           << battles.size() << " battles on one profile.\n\n## First clears\n\n"
           << ladder.str() << "\n## Battle by battle\n\n"
           << "| battle | mode | result | lowest HP (round) | level | relics 0-7 | permanent % N/M/R/U/E | "
              "diamonds | tickets | gained |\n"
           << "|---|---|---|---|---|---|---|---|---|---|\n";
        for (const CampaignBattle& b : battles) {
            md << "| " << b.number << " | " << mode_name(b.mode) << " | "
               << (b.cleared ? std::string("cleared") : "lost in round " + std::to_string(b.round)) << " | "
               << static_cast<int>(b.lowest_hp) << " ("
               << (b.lowest_round > 0 ? std::to_string(b.lowest_round) : std::string("-")) << ") | "
               << b.level << " | " << relic_text(b.relics) << " | ";
            for (int r = 0; r < 5; ++r) md << (r ? "/" : "") << b.permanent[r];
            md << " | " << b.diamonds << " | " << b.tickets << " | " << gains_text(b) << " |\n";
        }
    }
    return refused ? 1 : 0;
}

}  // namespace app
