// The autoplay: it presses only controls a player could press, its battles replay from their
// recordings to the same end, and its damage book adds up; recordings of other data or damaged
// recordings are told apart.
#include "play/autoplay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/program.h"
#include "core/battle_tally.h"
#include "core/data_dir.h"
#include "core/mng_data.h"
#include "core/mng_round.h"
#include "platform/profile_store.h"
#include "platform/settings.h"
#include "play/replay.h"
#include "play/runner.h"
#include "services/cloud_fixture.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

fs::path temp_file(const std::string& name) {
    return fs::temp_directory_path() / ("rimguard-autoplay-" + std::to_string(::getpid()) + "-" + name);
}

app::Options battle_options(const std::string& mode) {
    app::Options o;
    o.autoplay = true;
    o.mode = mode;
    return o;
}

int replay(const fs::path& file, std::string& printed, const std::string& data_dir = "") {
    app::Options o;
    o.replay = file.string();
    o.data_dir = data_dir;
    std::ostringstream out;
    const int status = app::run_replay(o, out);
    printed = out.str();
    rimguard::set_data_dir("");
    return status;
}

}  // namespace

// A whole battle by the plain player: every press lands on a visible, uncovered control, and the
// battle changes only through those presses: fed back as bare inputs into a fresh program, they
// end in the same state.
TEST(Autoplay, presses_only_open_controls_and_its_battle_replays_to_the_same_digest) {
    const fs::path rec = temp_file("round-trip.rec");
    app::BattleOutcome b = app::play_battle(battle_options("GOLD"), 4, rec.string());
    EXPECT_GT(b.taps, 20);
    EXPECT_EQ(b.refused, 0);
    ASSERT_FALSE(b.digest.empty());

    std::string printed;
    EXPECT_EQ(replay(rec, printed), 0) << printed;
    EXPECT_NE(printed.find("digest " + b.digest + " (the same as recorded)"), std::string::npos) << printed;
    fs::remove(rec);
}

TEST(Autoplay, damage_by_slot_and_by_tower_adds_up_to_the_damage_dealt) {
    app::BattleOutcome b = app::play_battle(battle_options("UNRANKED"), 2, "");
    ASSERT_GT(b.hp_after_round.size(), 20u);
    const double by_slot = std::accumulate(b.slot_damage.begin(), b.slot_damage.end(), 0.0);
    double by_tower = 0;
    for (const auto& [id, d] : b.tower_damage) by_tower += d;
    EXPECT_EQ(b.unknown_damage, 0.0) << "every hit is booked to the slot that fired it";
    EXPECT_NEAR(by_slot, static_cast<double>(b.damage), 1.0);
    EXPECT_NEAR(by_tower, by_slot, 1.0);

    // Every monster of the cleared rounds died, so at least their hit points were dealt.
    double hit_points = 0;
    int minions = 0;
    const auto& rounds = rimguard::round_tables();
    for (size_t i = 0; i < b.hp_after_round.size(); ++i) {
        hit_points += rounds.ROUND[i]._QUANTITY * rounds.MONSTER[i]._HP;
        minions += static_cast<int>(rounds.ROUND[i]._QUANTITY);
    }
    EXPECT_GE(static_cast<double>(b.damage), hit_points);
    EXPECT_GE(b.minion_kills, minions);
    EXPECT_EQ(b.boss_kills, static_cast<int>(b.hp_after_round.size() / 10));

    // The time each kind sat in a slot: every kind that hit was equipped, empty slots count for
    // nothing, ten slots at most, and the figure survives the report the seeds hand back.
    double equipped = 0;
    for (const auto& [id, d] : b.tower_damage) EXPECT_GT(b.tower_seconds[id], 0.0) << id;
    for (const auto& [id, sec] : b.tower_seconds) {
        EXPECT_NE(id, "NULL");
        equipped += sec;
    }
    EXPECT_LE(equipped, 10 * b.game_sec_x1 + 1);
    app::BattleOutcome back;
    ASSERT_TRUE(app::parse_outcome_json(app::outcome_json(b), back));
    ASSERT_EQ(back.tower_seconds.size(), b.tower_seconds.size());
    for (const auto& [id, sec] : b.tower_seconds) EXPECT_NEAR(back.tower_seconds[id], sec, 0.05) << id;
}

// Two battles at once in one process, each on a thread of its own, end as each does alone: the
// games share no state (a manager found, a data table, the profile, the settings, the music).
TEST(Autoplay, two_battles_on_two_threads_end_as_each_does_alone) {
    app::Options o = battle_options("GOLD");
    o.speed = 4;
    auto report = [](app::BattleOutcome b) {
        b.wall_ms = 0;
        return app::outcome_json(b);
    };
    const std::string alone_3 = report(app::play_battle(o, 3, "")),
                      alone_8 = report(app::play_battle(o, 8, ""));
    ASSERT_NE(alone_3, alone_8);
    app::BattleOutcome side_3, side_8;
    std::thread first([&] { side_3 = app::play_battle(o, 3, ""); });
    std::thread second([&] { side_8 = app::play_battle(o, 8, ""); });
    first.join();
    second.join();
    EXPECT_EQ(report(side_3), alone_3);
    EXPECT_EQ(report(side_8), alone_8);
}

// A battle that throws, here halfway through a battle of its own, is reported failed with its seed
// and message; the battles on either side play on, on the same threads, and end as they do alone.
TEST(Autoplay, a_battle_that_throws_is_reported_failed_and_the_others_play_on) {
    app::Options o = battle_options("GOLD");
    o.speed = 4;
    auto play = [&](uint32_t seed) {
        if (seed != 5) return app::play_battle(o, seed, "");
        app::Options po = o;
        po.memory_profile = true;
        app::Program program(po);
        std::string error;
        if (!program.init(error)) throw std::runtime_error(error);
        program.start();
        program.engine().load_scene_now("3_GAME");
        for (int i = 0; i < 600; ++i) program.engine().frame(app::kFrameSec);
        throw std::out_of_range("slot 11 of 10");
    };
    std::ostringstream out;
    const std::vector<app::BattleOutcome> results = app::play_seeds(o, {3, 5, 8}, 2, play, out);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1].failure, "slot 11 of 10");
    EXPECT_EQ(results[1].refused, -1);
    EXPECT_NE(out.str().find("seed 5 GOLD: failed: slot 11 of 10\n"), std::string::npos) << out.str();
    for (size_t i : {0u, 2u}) {
        EXPECT_TRUE(results[i].failure.empty()) << results[i].failure;
        EXPECT_EQ(results[i].digest, app::play_battle(o, results[i].seed, "").digest) << results[i].seed;
    }

    const fs::path report = temp_file("failed-report");
    std::ostringstream summary;
    app::write_report(results, report.string(), summary);
    EXPECT_NE(summary.str().find("of 3 cleared (1 failed)"), std::string::npos) << summary.str();
    std::ifstream md(report.string() + ".md"), json(report.string() + ".json");
    EXPECT_NE(
        std::string(std::istreambuf_iterator<char>(md), {}).find("| 5 | GOLD | failed: slot 11 of 10 |"),
        std::string::npos);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(json), {}).find("\"failure\": \"slot 11 of 10\""),
              std::string::npos);
    fs::remove(report.string() + ".md");
    fs::remove(report.string() + ".json");
}

TEST(Autoplay, a_covered_or_hidden_control_is_refused) {
    app::Options o;
    o.memory_profile = true;
    app::Program program(o);
    std::string error;
    ASSERT_TRUE(program.init(error)) << error;
    program.start();
    rimguard::MNG_DATA::H()->_GAME_MODE = 100;
    platform::profile().set_int("USER_TUTORIAL", 1);  // seen: the battle starts without the tutorial
    engine::Engine& e = program.engine();
    e.load_scene_now("3_GAME");
    e.frame(app::kFrameSec);
    engine::Vec2 at;
    std::string why;
    EXPECT_FALSE(app::ScriptRunner::tap_point(e, "POPUP_TOWER/BUTTON_MERGE", at, why));
    EXPECT_NE(why.find("hidden"), std::string::npos) << why;
    ASSERT_TRUE(app::ScriptRunner::tap_point(e, "BUTTON_MENU", at, why)) << why;
    e.queue_tap(at);
    e.frame(app::kFrameSec);
    EXPECT_FALSE(app::ScriptRunner::tap_point(e, "BUTTON_HEAL", at, why)) << "the open menu lies over it";
    EXPECT_NE(why.find("covered"), std::string::npos) << why;
}

// The novice and the careless player: every press lands on a visible, uncovered control, they
// spend gold on draws and slots only (no heal, no upgrade), and they take their turns at their
// own pace: the novice at most once a game second, the careless every ten game seconds.
TEST(Autoplay, the_novice_and_the_careless_player_press_open_controls_at_their_own_pace) {
    const struct {
        app::Player who;
        double every;
    } players[] = {{app::Player::novice, 1.0}, {app::Player::careless, 10.0}};
    for (const auto& p : players) {
        app::Options o;
        o.memory_profile = true;
        o.seed = 3;
        app::Program program(o);
        std::string error;
        ASSERT_TRUE(program.init(error)) << error;
        program.start();
        rimguard::MNG_DATA::H()->_GAME_MODE = 100;
        platform::profile().set_int("USER_TUTORIAL", 1);
        engine::Engine& e = program.engine();
        e.load_scene_now("3_GAME");
        app::AutoPlayer player(e, p.who);
        for (int f = 0; f < 60 * 60 * 4 && player.step(); ++f) e.frame(app::kFrameSec);  // four minutes

        EXPECT_EQ(player.refused(), 0);
        EXPECT_GT(player.taps(), 10);
        ASSERT_GT(player.turns().size(), 3u);
        EXPECT_LT(player.turns().front(), p.every + 1) << "the first turn comes at once";
        for (size_t k = 1; k < player.turns().size(); ++k)
            EXPECT_GE(player.turns()[k] - player.turns()[k - 1], p.every - 1e-6) << k;
        const rimguard::BattleTally* tally = rimguard::BattleTally::current();
        ASSERT_NE(tally, nullptr);
        for (const auto& [kind, gold] : tally->gold_spent)
            EXPECT_TRUE(kind == "draw" || kind == "slot") << kind << " " << gold;
        EXPECT_GT(tally->gold_spent.at("draw"), 0);
    }
}

TEST(Autoplay, the_player_is_named_on_the_command_line) {
    EXPECT_EQ(app::player_named("novice"), app::Player::novice);
    EXPECT_EQ(app::player_named("careless"), app::Player::careless);
    EXPECT_EQ(app::player_named("plain"), app::Player::plain);
    const char* argv[] = {"rimguard", "--autoplay", "--player", "sloppy"};
    app::Options o;
    std::string error;
    EXPECT_FALSE(app::parse_options(4, const_cast<char**>(argv), o, error));
    EXPECT_NE(error.find("plain, novice or careless"), std::string::npos) << error;
}

// The campaign's next mode: the highest open one; one lower after an early loss there or after a
// step-back count of losses in a row there (counted afresh after it); a mode further down after
// each lost step back, down to the lowest; the top again after a won one. Step-back 0 is the
// player who only steps back once after an early loss.
TEST(Campaign, steps_back_from_a_wall_until_it_wins_then_returns_to_the_top) {
    using B = app::PlayedBattle;
    const B lost40{7, false, 40}, won{7, true, 50}, below{6, true, 50}, lost_below{6, false, 48};
    struct Case {
        const char* what;
        std::vector<B> done;
        int step_back, want;
    };
    const Case cases[] = {
        {"nothing played", {}, 3, 7},
        {"a loss in round 12", {won, {7, false, 12}}, 0, 6},
        {"the battle after that step back", {won, {7, false, 12}, below, {7, false, 12}}, 0, 7},
        {"two losses, three wanted", {won, lost40, lost40}, 3, 7},
        {"three losses", {won, lost40, lost40, lost40}, 3, 6},
        {"three losses, never stepping back", {lost40, lost40, lost40}, 0, 7},
        {"counted afresh after a won step back", {lost40, lost40, lost40, below, lost40, lost40}, 3, 7},
        {"a lost step back", {lost40, lost40, lost40, lost_below}, 3, 5},
        {"two lost step backs", {lost40, lost40, lost40, lost_below, {5, false, 45}}, 3, 4},
        {"won after lost ones", {lost40, lost40, lost40, lost_below, {5, true, 50}}, 3, 7},
        {"lost at the lowest mode", {lost40, lost40, lost40, {0, false, 44}}, 3, 0},
        {"the early loss's step back lost", {{7, false, 12}, lost_below}, 3, 5},
        {"the same, never stepping back", {{7, false, 12}, lost_below}, 0, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(app::next_campaign_mode(7, c.done, c.step_back), c.want) << c.what;
    EXPECT_EQ(app::next_campaign_mode(0, {{0, false, 3}}, 1), 0);  // nothing below UNRANKED

    EXPECT_EQ(app::Options{}.step_back, 5);
    for (const char* bad : {"-1", "five", ""}) {
        const char* argv[] = {"rimguard", "--autoplay", "--campaign", "5", "--step-back", bad};
        app::Options o;
        std::string error;
        EXPECT_FALSE(app::parse_options(6, const_cast<char**>(argv), o, error)) << bad;
        EXPECT_NE(error.find("--step-back takes a number of losses"), std::string::npos) << error;
    }
    const char* argv[] = {"rimguard", "--autoplay", "--campaign", "5", "--step-back", "0"};
    app::Options o;
    std::string error;
    ASSERT_TRUE(app::parse_options(6, const_cast<char**>(argv), o, error)) << error;
    EXPECT_EQ(o.step_back, 0);
}

TEST(Replay, says_so_when_the_data_differ_and_refuses_a_damaged_file) {
    const fs::path rec = temp_file("other-data.rec");
    app::BattleOutcome b = app::play_battle(battle_options("PLATINUM"), 1, rec.string());
    ASSERT_EQ(b.refused, 0);

    const fs::path data = temp_file("data");
    fs::remove_all(data);
    fs::create_directories(data);
    for (const char* f : {"rounds.json", "towers.json", "levels.json"})
        fs::copy_file(rimguard::data_path(f), data / f);
    {
        std::ofstream(data / "levels.json", std::ios::app) << "\n";  // the same tables, other bytes
    }
    std::string printed;
    EXPECT_EQ(replay(rec, printed, data.string()), 0) << printed;
    EXPECT_NE(printed.find("other data files"), std::string::npos) << printed;

    std::string text;
    {
        std::ifstream in(rec);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"not a recording", "hello\n", "not a Rimguard recording"},
        {"no end", text.substr(0, text.find("end ")), "no end line"},
        {"a stray key", "rimguard-recording 1\nprofile _MONEY 999\nend 5\n", "not a profile key"},
        {"garbled input", "rimguard-recording 1\ntap twelve 1 2\nend 5\n", "malformed line"},
    };
    for (const Case& c : cases) {
        std::ofstream(rec) << c.text;
        app::Recording r;
        std::string error;
        EXPECT_FALSE(app::load_recording(rec.string(), r, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(replay(rec, printed), 1) << c.what;
    }
    fs::remove(rec);
    fs::remove_all(data);
}

// The result popup's report button shows the battle just fought, by slot and by tower, and the
// lobby's shows it again from the profile.
TEST(BattleReport, the_result_and_then_the_lobby_show_the_report_of_the_battle_just_fought) {
    const rimguard::tests::BinaryRun run =
        rimguard::tests::run_headless_script(rimguard::tests::script_in_dir("battle_report.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    using rimguard::tests::printed_values;
    EXPECT_EQ(printed_values(run.lines, "visible POPUP_REPORT"),
              (std::vector<std::string>{"false", "true", "false", "true", "false"}));
    EXPECT_EQ(printed_values(run.lines, "visible RESULT_QUIT"), std::vector<std::string>{"false"})
        << "the back key closes the report first";
    const auto summary = printed_values(run.lines, "label POPUP_REPORT/LABEL_SUMMARY");
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1], summary[0]) << "the lobby shows the kept report";
    EXPECT_EQ(summary[0].rfind("다이아몬드 · ", 0), 0u) << summary[0];
    EXPECT_NE(summary[0].find(" 라운드 패배 · "), std::string::npos) << summary[0];
    const auto slot = printed_values(run.lines, "label POPUP_REPORT/SLOT_0/LABEL_DAMAGE");
    ASSERT_EQ(slot.size(), 2u);
    EXPECT_NE(slot[0].find('%'), std::string::npos);
    EXPECT_EQ(slot[1], slot[0]);
    EXPECT_EQ(printed_values(run.lines, "label POPUP_REPORT/TOWER_0/LABEL_DAMAGE"),
              std::vector<std::string>{slot[0]})
        << "the pulse tower leads both";
    EXPECT_EQ(printed_values(run.lines, "label POPUP_REPORT/SLOT_4/LABEL_DAMAGE"),
              std::vector<std::string>{"-"});
}

// A campaign's first battles: the rewards are paid at home (the level climbs), a clear of
// UNRANKED opens IRON, which the next battle plays; no press is refused, lobby included.
TEST(Campaign, takes_the_rewards_home_and_climbs_to_the_mode_it_opened) {
    app::Options o = battle_options("UNRANKED");
    o.campaign = 3;
    std::ostringstream out;
    EXPECT_EQ(app::run_campaign(o, out), 0) << out.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);)
        if (l.rfind("battle ", 0) == 0) lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_EQ(lines[0].find(", level 1,"), std::string::npos) << lines[0];
    bool climbed = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find("UNRANKED: cleared") != std::string::npos) {
            EXPECT_NE(lines[i + 1].find(" IRON: "), std::string::npos) << lines[i + 1];
            climbed = true;
            break;
        }
    EXPECT_TRUE(climbed) << out.str();
    EXPECT_EQ(out.str().find("refused"), std::string::npos) << out.str();
}

// With every relic at its highest level the lobby sells no draw: the campaign's player stops
// trying (no refused press) and spends all its diamonds on permanent upgrades instead of half.
TEST(Campaign, with_every_relic_at_its_top_it_spends_the_diamonds_on_permanent_upgrades) {
    const fs::path file = temp_file("maxed.db");
    {
        platform::OpenedProfile p = platform::open_sqlite_profile(file.string());
        for (int r = 0; r < 8; ++r) p.store->set_int("RELIC_LEVEL_" + std::to_string(r), 5);
        p.store->set_int("USER_DIAMOND", 1000);
        p.store->set_int("USER_TUTORIAL", 1);
    }
    app::Options o = battle_options("UNRANKED");
    o.profile = file.string();
    o.campaign = 1;
    std::ostringstream out;
    EXPECT_EQ(app::run_campaign(o, out), 0) << out.str();
    EXPECT_EQ(out.str().find("refused"), std::string::npos) << out.str();
    int levels = 0;
    {
        platform::OpenedProfile p = platform::open_sqlite_profile(file.string());
        for (const char* k : {"SHOP_NORMAL", "SHOP_MAGIC", "SHOP_RARE", "SHOP_UNIQUE", "SHOP_EPIC"})
            levels += p.store->get_int(k);
    }
    EXPECT_EQ(levels, 40) << "1000 diamonds at 25 a level";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
}

// The autoplay plays on its own settings, like every scripted run: the player's file, cloud and
// all, neither reaches a campaign that goes home between battles nor takes anything back from it.
TEST(Campaign, stays_off_the_players_settings_and_their_cloud) {
    rimguard::tests::StubCloud cloud;
    const fs::path players = platform::default_settings_path();
    fs::create_directories(players.parent_path());
    const std::string own = "{\"cloud_address\": \"" + cloud.address() +
                            "\", \"player_key\": \"family-1\", \"network\": \"on\", \"language\": \"en\"}\n";
    std::ofstream(players) << own;
    app::Options o = battle_options("UNRANKED");
    o.campaign = 2;  // the first battle's gains go up as the second begins
    o.speed = 4;
    std::ostringstream out;
    EXPECT_EQ(app::run_campaign(o, out), 0) << out.str();
    EXPECT_TRUE(cloud.seen().empty()) << cloud.seen().front();
    std::ifstream in(players);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), own);
    fs::remove(players);
}

// A headless script recorded with its writes of profile and state replays to the same end.
TEST(Replay, a_recorded_script_replays_to_the_same_digest) {
    const fs::path rec = temp_file("script.rec");
    const fs::path profile = temp_file("script.db");
    const std::string cmd = std::string("'") + RIMGUARD_BINARY + "' --headless --script '" +
                            rimguard::tests::script_in_dir("battle_report.txt") + "' --profile '" +
                            profile.string() + "' --record '" + rec.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    app::Recording r;
    std::string error;
    ASSERT_TRUE(app::load_recording(rec.string(), r, error)) << error;
    EXPECT_TRUE(std::any_of(r.inputs.begin(), r.inputs.end(), [](const app::RecordedInput& in) {
        return in.kind == app::RecordedInput::Kind::Set;
    }));
    std::string printed;
    EXPECT_EQ(replay(rec, printed), 0) << printed;
    EXPECT_NE(printed.find("(the same as recorded)"), std::string::npos) << printed;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(profile.string() + suffix);
    fs::remove(rec);
}

// A script that ends on a scene load, with the lobby asking for the network on the way: the replay
// plays with the network the recording had, whatever this machine's settings say, and a script's
// own switch of it is replayed at its moment.
TEST(Replay, a_script_ending_on_a_scene_load_replays_with_the_recorded_network) {
    const fs::path own = temp_file("network-on.txt");
    std::ofstream(own)
        << "set profile USER_TUTORIAL 1\nset profile CLEAR_IRON 1\nset network on\nscene 2_MAIN\n";
    for (const std::string& script : {rimguard::tests::script_in_dir("lobby_grown.txt"), own.string()}) {
        const fs::path rec = temp_file("scene-end.rec");
        const std::string cmd = rimguard::tests::quoted(RIMGUARD_BINARY) + " --headless --script " +
                                rimguard::tests::quoted(script) + " --record " +
                                rimguard::tests::quoted(rec.string()) + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << script;
        for (const char* network : {"on", "off"}) {
            const fs::path settings = temp_file("settings.json");
            std::ofstream(settings) << "{\"network\": \"" << network << "\"}\n";
            app::Options o;
            o.replay = rec.string();
            o.settings = settings.string();
            std::ostringstream out;
            EXPECT_EQ(app::run_replay(o, out), 0) << script << ", settings network " << network << "\n"
                                                  << out.str();
            fs::remove(settings);
        }
        fs::remove(rec);
    }
    fs::remove(own);
}

// A replay reads no settings file but one it is given: the player's own settings neither change
// how it plays nor take the recording's choices.
TEST(Replay, leaves_the_players_settings_file_alone) {
    const fs::path script = temp_file("switch.txt");
    std::ofstream(script)
        << "set profile USER_TUTORIAL 1\nscene 3_GAME\ntap BUTTON_MENU\ntap 2_ICON_SETTING\n"
           "tap MENU_SETTING/BUTTON_DAMAGE_NUMBERS\nwait 1\n";
    const fs::path rec = temp_file("switch.rec");
    const std::string cmd = rimguard::tests::quoted(RIMGUARD_BINARY) + " --headless --script " +
                            rimguard::tests::quoted(script.string()) + " --record " +
                            rimguard::tests::quoted(rec.string()) + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    const fs::path players = platform::default_settings_path();
    fs::create_directories(players.parent_path());
    const std::string own = "{\"damage_numbers\": \"true\", \"language\": \"en\", \"video\": \"fail\"}\n";
    std::ofstream(players) << own;
    std::string printed;
    EXPECT_EQ(replay(rec, printed), 0) << printed;
    std::ifstream in(players);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), own);
    fs::remove(players);
    fs::remove(rec);
    fs::remove(script);
}
