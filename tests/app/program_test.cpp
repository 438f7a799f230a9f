// The program as a launch starts it, driven by scripts: the profile's first start and restart,
// the damaged profile, the runner's messages and its determinism.
#include "app/program.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "core/data_dir.h"
#include "core/profile_keys.h"
#include "platform/write_protected.h"
#include "play/runner.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder named after the process id and the running test, so test processes running side
// by side don't share files. Two of these alive in one test would have the same path, and the
// second would wipe the first; loops and helpers must let one go before making the next. It needs
// a running test, as current_test_info() is null outside one.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("rimguard-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a killed run could still hold a
        // profile under this name. It is emptied first to make every test begin without one.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Starts the program on a profile file, runs a script, returns what it printed ("" and the
// error on failure).
struct ScriptResult {
    // Stays false both when the launch fails and when a script line fails; `error` then holds
    // init's message or the runner's.
    bool ok = false;
    std::string out, error, notice;
};

// Launches, plays and shuts down within one call: the Program is destroyed on return. Calling this
// twice on the same profile path is therefore how the tests restart the game, and only what
// reached the file carries over. The order is init, then start, then the script.
ScriptResult run_script(const fs::path& profile, const std::string& script, uint32_t seed = 1) {
    app::Options o;
    o.headless = true;
    o.profile = profile.string();
    o.seed = seed;
    app::Program p(o);
    ScriptResult r;
    // A failed launch returns here with init's message in `error`, and with `out` and `notice`
    // still empty.
    if (!p.init(r.error)) return r;
    r.notice = p.profile_notice();
    p.engine().clear_log();
    p.start();
    std::ostringstream out;
    app::ScriptRunner runner(p.engine(), out);
    // The name given here is what the runner puts before the line number in its messages, as in
    // "test.txt:2: 'jump now'", which the Runner tests look for.
    runner.load_text(script, "test.txt");
    r.ok = runner.run();
    // Taken whether or not the run succeeded, so the lines printed before a failing one are kept.
    r.out = out.str();
    r.error = runner.error();
    return r;
}

}  // namespace

TEST(Program, the_first_start_seeds_every_key_with_zero_and_a_restart_keeps_what_was_set) {
    TempDir dir;
    fs::path profile = dir.path / "profile.db";
    std::string script;
    // The script and the expected text are both built from the catalogue, so a key added there is
    // covered without a change here.
    for (auto key : rimguard::profile_key_catalogue) script += "print profile " + std::string(key) + "\n";
    // The set comes after all the prints, so this run still prints USER_LEVEL as 0 and leaves the
    // 5 for the second start to find.
    ScriptResult first = run_script(profile, script + "set profile USER_LEVEL 5\n");
    ASSERT_TRUE(first.ok) << first.error;
    std::string expected;
    for (auto key : rimguard::profile_key_catalogue) expected += "profile " + std::string(key) + " = 0\n";
    EXPECT_EQ(first.out, expected);

    // USER_LEVEL shows that a restart doesn't seed over a stored value, and USER_EXP that an
    // untouched key is still there with its 0.
    ScriptResult second = run_script(profile, "print profile USER_LEVEL\nprint profile USER_EXP\n");
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.out, "profile USER_LEVEL = 5\nprofile USER_EXP = 0\n");
}

// The first launch's writes are made where the profile is opened (a window launch does that on
// a thread of its own while the window opens), before the game's first frame.
TEST(Program, a_first_launch_has_every_key_and_the_player_key_on_disk_once_the_profile_is_open) {
    // The folder is made anew inside the loop, so the second round is a first launch too and finds
    // no key stored by the first.
    for (const bool key_in_settings : {false, true}) {
        SCOPED_TRACE(key_in_settings ? "the settings name a player key" : "no player key in the settings");
        TempDir dir;
        app::Options o;
        o.headless = true;
        o.profile = (dir.path / "profile.db").string();
        if (key_in_settings) {
            o.settings = (dir.path / "settings.json").string();
            std::ofstream(o.settings) << R"({"player_key": "family-1"})";
        }
        // Only init runs here; start is never called. The rows counted below must therefore have
        // been written by init, while `p` still has the profile open.
        app::Program p(o);
        std::string error;
        ASSERT_TRUE(p.init(error)) << error;
        sqlite3* db = nullptr;
        // Opened read-only, so the check can't create the file or write to it: a missing profile
        // makes the open fail instead of giving an empty database.
        ASSERT_EQ(sqlite3_open_v2(o.profile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        auto count = [&](const char* sql) {
            sqlite3_stmt* st = nullptr;
            // -1 means the query itself failed, for instance because the table doesn't exist. It
            // must differ from 0, since 0 rows is the right answer for a player key named in the
            // settings.
            int n = -1;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
            // Finalizing a null statement does nothing, so a failed prepare needs no branch of its
            // own. A statement left open would make sqlite3_close refuse with SQLITE_BUSY.
            sqlite3_finalize(st);
            return n;
        };
        EXPECT_EQ(count("SELECT count(*) FROM profile"),
                  static_cast<int>(rimguard::profile_key_catalogue.size()));
        // A key from the settings is not copied into the profile, so no row is expected then;
        // without one, the launch stores a single row of its own.
        EXPECT_EQ(count("SELECT count(*) FROM service_state WHERE key = 'player.key'"),
                  key_in_settings ? 0 : 1);
        sqlite3_close(db);
    }
}

TEST(Program, a_damaged_profile_is_set_aside_with_a_notice_and_a_fresh_one_is_used) {
    TempDir dir;
    fs::path profile = dir.path / "profile.db";
    {
        // The inner block closes the stream, so the bytes are in the file before the program opens
        // it.
        std::ofstream f(profile, std::ios::binary);
        f << "this is not a database at all, just the bytes of a broken file";
    }
    ScriptResult r = run_script(profile,
                                "wait 2.5\n"
                                "print visible NOTICE_PROFILE\n"
                                "print visible LABEL_TOUCH\n"
                                "tap NOTICE_PROFILE/BUTTON_CLOSE\n"
                                "frames 1\n"
                                "print visible NOTICE_PROFILE\n"
                                "print visible LABEL_TOUCH\n"
                                "print profile USER_LEVEL\n"
                                "set profile USER_LEVEL 3\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.notice.empty());
    // "화면을 터치하세요" only once a touch goes on to the lobby (the notice takes the taps before).
    EXPECT_EQ(r.out,
              "visible NOTICE_PROFILE = true\nvisible LABEL_TOUCH = false\nvisible NOTICE_PROFILE = false\n"
              "visible LABEL_TOUCH = true\nprofile USER_LEVEL = 0\n");
    // Counted instead of just found, so that setting the file aside twice would fail as well.
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path)) {
        std::string name = e.path().filename().string();
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test. What follows "damaged-" is left open.
        if (name.rfind("profile.db.damaged-", 0) == 0) {
            ++aside;
            std::ifstream f(e.path());
            std::string content((std::istreambuf_iterator<char>(f)), {});
            // The broken file must be kept with its old bytes, not replaced by an empty one under
            // the new name.
            EXPECT_NE(content.find("not a database"), std::string::npos);
        }
    }
    EXPECT_EQ(aside, 1);
    // The fresh profile has to be a sound one on disk: the next start gives no notice and reads
    // back the 3 set above.
    ScriptResult again = run_script(profile, "print profile USER_LEVEL\n");
    EXPECT_TRUE(again.notice.empty());
    EXPECT_EQ(again.out, "profile USER_LEVEL = 3\n");
}

TEST(Program, a_profile_that_cannot_be_written_is_named_on_the_logo_and_stays_as_it_was) {
    TempDir dir;
    fs::path profile = dir.path / "profile.db";
    // This run creates the profile and stores the 7, so it has to come before the file is
    // protected.
    ASSERT_TRUE(run_script(profile, "set profile USER_LEVEL 7\n").ok);
    ScriptResult r;
    {
        // The guard lives only for this block, so the run at the end of the test starts without
        // it.
        rimguard::tests::WriteProtected guard(profile.string());
        // Without the protection the run below would store its 8 and the expectations would fail
        // for the wrong reason, so the test is skipped.
        if (!guard.ok) GTEST_SKIP() << "cannot write-protect the profile here";
        r = run_script(profile,
                       "wait 2.5\n"
                       "print visible NOTICE_PROFILE\n"
                       "print profile USER_LEVEL\n"
                       "set profile USER_LEVEL 8\n"
                       "print profile USER_LEVEL\n");
    }
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.notice, "저장 파일에 쓸 수 없어 이번에는 진행 상황이 저장되지 않습니다.");
    // The 8 is readable within the run that set it although the file can't take it; the next start
    // below reads 7 again.
    EXPECT_EQ(r.out, "visible NOTICE_PROFILE = true\nprofile USER_LEVEL = 7\nprofile USER_LEVEL = 8\n");
    EXPECT_EQ(run_script(profile, "print profile USER_LEVEL\n").out, "profile USER_LEVEL = 7\n");
}

TEST(Program, a_profile_the_launch_leaves_untouched_keeps_its_bytes_and_gets_no_journal_or_service_table) {
    for (const bool newer : {true, false}) {
        SCOPED_TRACE(newer ? "a newer version's profile" : "a write-protected profile");
        TempDir dir;
        fs::path profile = dir.path / "profile.db";
        ASSERT_TRUE(run_script(profile, "set profile USER_LEVEL 7\n").ok);
        // Makes the file look like a later format: the version is raised to 2 and service_state is
        // dropped, so a launch that created the table again would change the bytes. Closing the
        // connection lets SQLite finish with the file before its bytes are read for the
        // comparison.
        if (newer) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(profile.c_str(), &db), SQLITE_OK);
            sqlite3_exec(
                db, "UPDATE profile_meta SET value = '2' WHERE name = 'version'; DROP TABLE service_state;",
                nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        std::ifstream in(profile, std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), {});
        ScriptResult r;
        std::string log;
        {
            // Optional because only the write-protected round needs a guard, yet it must outlive
            // the `if` that makes it and last through the run.
            std::optional<rimguard::tests::WriteProtected> guard;
            if (!newer) guard.emplace(profile.string());
            // The skip comes before the stderr capture begins, so leaving the test here doesn't
            // leave a capture open.
            if (guard && !guard->ok) GTEST_SKIP() << "cannot write-protect the profile here";
            ::testing::internal::CaptureStderr();
            r = run_script(profile, "set profile USER_LEVEL 8\nprint profile USER_LEVEL\n");
            // run_script has destroyed its Program by now, so the log covers the shutdown as well
            // as the launch.
            log = ::testing::internal::GetCapturedStderr();
        }
        ASSERT_TRUE(r.ok) << r.error;
        std::ifstream again(profile, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
        // SQLite puts -wal and -shm files beside a database it uses in write-ahead mode; neither
        // may be left next to a profile the launch leaves alone.
        EXPECT_FALSE(fs::exists(profile.string() + "-wal"));
        EXPECT_FALSE(fs::exists(profile.string() + "-shm"));
        EXPECT_EQ(log.find("is not a profile"), std::string::npos) << log;
    }
}

TEST(Program, the_intro_leads_to_the_logo_and_the_logo_to_the_lobby) {
    TempDir dir;
    // The waits follow the screens: no title at once, the logo's title after 1.8 seconds, and the
    // lobby's level label 0.6 seconds after the tap. That label reads 1 on a new profile, where
    // the stored USER_LEVEL is 0.
    ScriptResult r = run_script(dir.path / "p.db",
                                "print visible LABEL_TITLE\n"
                                "wait 1.8\n"
                                "print label LABEL_TITLE\n"
                                "tap BUTTON_LOGO\n"
                                "wait 0.6\n"
                                "print label LABEL_LEVEL\n"
                                "print state MNG_DATA._GAME_MODE\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.out,
              "visible LABEL_TITLE = false\n"
              "label LABEL_TITLE = 림가드\n"
              "label LABEL_LEVEL = 1\n"
              "state MNG_DATA._GAME_MODE = 0\n");
}

TEST(Runner, a_line_it_cannot_carry_out_stops_the_run_naming_the_line) {
    TempDir dir;
    struct Case {
        std::string script, message;
    } cases[] = {
        {"frames 1\njump now\n", "test.txt:2: 'jump now': unknown command jump"},
        {"tap NO_SUCH_NODE\n", "no node NO_SUCH_NODE"},
        {"scene 9_NOWHERE\n", "no scene named 9_NOWHERE"},
        {"wait -1\n", "usage: wait"},
        {"print state MNG_NOPE._X\n", "unknown manager MNG_NOPE"},
        {"print state MNG_DATA._NOPE\n", "unknown field MNG_DATA._NOPE"},
        {"set state MNG_DATA._GAME_MODE lots\n", "bad value 'lots'"},
        {"set profile USER_LEVEL 1.5\n", "whole numbers"},
        {"scene 1_LOGO\nwait 0.1\nprint label NOTICE_PROFILE/LABEL_NOTICE\n", "no active node"},
    };
    for (auto& c : cases) {
        ScriptResult r = run_script(dir.path / "p.db", c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(Runner, a_covered_node_is_reported_and_comments_and_blank_lines_are_skipped) {
    TempDir dir;
    fs::path profile = dir.path / "p.db";
    {
        std::ofstream f(profile, std::ios::binary);
        f << "garbage";
    }
    // The notice's dimmer covers the logo button.
    ScriptResult r =
        run_script(profile, "# start\n\nwait 0.5   # still on the intro\nwait 1.5\ntap BUTTON_LOGO\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("test.txt:5"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("BUTTON_LOGO is covered by UI_ROOT/NOTICE_PROFILE/DIM"), std::string::npos)
        << r.error;
}

TEST(Runner, the_same_seed_and_script_give_the_same_output) {
    TempDir dir;
    std::string script =
        "set state MNG_DATA._GAME_MODE 100\n"
        "print state MNG_DATA._GAME_MODE\n"
        "scene 2_MAIN\n"
        "wait 1\n"
        "print state MNG_DATA._GAME_MODE\n";
    // Each run gets its own profile file, so nothing the first one saved can reach the second.
    ScriptResult a = run_script(dir.path / "a.db", script, 7);
    ScriptResult b = run_script(dir.path / "b.db", script, 7);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.out, b.out);
    // Two empty outputs would be equal too, so the text itself is checked. It also shows that the
    // mode set to 100 survives the change of scene.
    EXPECT_EQ(a.out, "state MNG_DATA._GAME_MODE = 100\nstate MNG_DATA._GAME_MODE = 100\n");
}

TEST(Binary, headless_prints_to_stdout_and_a_bad_line_exits_with_status_two) {
    TempDir dir;
    fs::path script = dir.path / "s.txt";
    {
        std::ofstream f(script);
        f << "set profile USER_TICKET 12\nprint profile USER_TICKET\nexplode\n";
    }
    const rimguard::tests::BinaryRun run = rimguard::tests::run_headless_script(
        script.string(), (dir.path / "p.db").string(), rimguard::tests::Stderr::Keep);
    const int status = run.status;
    // The status is in the form wait() gives, not a plain exit code. WEXITSTATUS means something
    // only after WIFEXITED has held, so this one is an ASSERT.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string& printed = run.out;
    const std::string& errors = run.err;
    EXPECT_EQ(printed, "profile USER_TICKET = 12\n");
    EXPECT_NE(errors.find("s.txt:3: 'explode': unknown command explode"), std::string::npos) << errors;
}

// The tools in tools/ read the modes and rarities here instead of listing them.
TEST(Binary, tables_prints_the_modes_and_rarities_in_their_order) {
    const rimguard::tests::BinaryRun run = rimguard::tests::run_program(RIMGUARD_BINARY, "--tables");
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    // The last argument turns exceptions off: text that isn't JSON gives a discarded value, which
    // fails the is_object check and shows the output.
    const nlohmann::json j = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << run.out;
    // A vector of pairs keeps the order of the printed array, which is part of what is checked; a
    // map would sort it away.
    std::vector<std::pair<std::string, int>> modes;
    for (const auto& m : j["modes"]) modes.emplace_back(m["name"], m["value"]);
    EXPECT_EQ(modes, (std::vector<std::pair<std::string, int>>{{"UNRANKED", 100},
                                                               {"IRON", 150},
                                                               {"BRONZE", 200},
                                                               {"SILVER", 300},
                                                               {"GOLD", 500},
                                                               {"PLATINUM", 750},
                                                               {"DIAMOND", 1000},
                                                               {"MASTER", 2000},
                                                               {"CHALLENGER", 3000}}));
    // Index 8 is the last of the nine modes above, CHALLENGER.
    EXPECT_EQ(j["modes"][8]["reward_ticket"], 550);
    std::vector<std::string> rarities;
    for (const auto& r : j["rarities"]) rarities.push_back(r["name"]);
    EXPECT_EQ(rarities, (std::vector<std::string>{"NORMAL", "MAGIC", "RARE", "UNIQUE", "EPIC"}));
    EXPECT_EQ(j["rarities"][4]["value"], 4);
}

// A launch on a copy of the shipped data folder in which `change` has damaged a file; the launch
// must fail, and its message is handed back.
std::string launch_error_with_data(const std::function<void(const fs::path& data)>& change) {
    TempDir dir;
    fs::path data = dir.path / "data";
    fs::copy(RIMGUARD_DATA_DIR, data, fs::copy_options::recursive);
    change(data);
    app::Options o;
    o.headless = true;
    o.profile = (dir.path / "p.db").string();
    o.data_dir = data.string();
    std::string error;
    {
        app::Program p(o);
        // An EXPECT, as an ASSERT can't return from a function with a result, and the data folder
        // below must be reset even when the launch unexpectedly succeeds.
        EXPECT_FALSE(p.init(error));
    }
    // The data folder is set through a free function, not held by one Program, so it is reset here
    // for the tests that follow. It happens after the block has destroyed `p` and before `dir`
    // deletes the copy.
    rimguard::set_data_dir("");
    return error;
}

TEST(Program, a_broken_data_file_stops_the_launch_with_a_message_naming_it) {
    const std::string error = launch_error_with_data([](const fs::path& data) {
        std::ofstream f(data / "rounds.json", std::ios::trunc);
        // The object and the array are left open, so the file can't be parsed to its end.
        f << "{ \"ROUND\": [ ";
    });
    EXPECT_NE(error.find("rounds.json"), std::string::npos) << error;
}

TEST(Program, a_broken_field_in_the_tower_or_level_file_stops_the_launch_naming_file_and_field) {
    // Each `to` is its `from` with a minus sign added, so whatever number N follows in the shipped
    // file becomes -N. The numbers can then be rebalanced without touching this test, which is
    // also why the levels message is compared only up to "got -".
    const struct {
        const char* file;
        const char* from;  // a piece of the shipped file, and what it becomes
        const char* to;
        const char* expected;  // the message names the file, the record and the field
    } cases[] = {
        {"towers.json", "\"_DAMAGE\": ", "\"_DAMAGE\": -",  // the first record's, whatever its value
         "towers.json: FIREBALL (0_FIREBALL)._DAMAGE: must be above 0"},
        {"levels.json", "{\"_LEVEL\": 3, \"_MAX_EXP\": ", "{\"_LEVEL\": 3, \"_MAX_EXP\": -",
         "levels.json: LEVEL[3]._MAX_EXP: must be at least 1, got -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string error = launch_error_with_data([&](const fs::path& data) {
            std::string text;
            {
                // The reading stream is closed by this block before the same file is opened again
                // for writing and truncated.
                std::ifstream in(data / c.file);
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            const size_t at = text.find(c.from);
            // Inside the lambda an ASSERT leaves only the lambda. The launch then goes on with an
            // unchanged file, so the checks after it fail as well.
            ASSERT_NE(at, std::string::npos) << "the shipped file changed: " << c.from;
            // Only the first match is changed, which for "_DAMAGE" is the FIREBALL record named in
            // the expected message.
            text.replace(at, std::string(c.from).size(), c.to);
            std::ofstream(data / c.file, std::ios::trunc) << text;
        });
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(Program, a_data_folder_that_is_not_there_stops_the_launch_with_a_message_naming_it) {
    TempDir dir;
    app::Options o;
    o.headless = true;
    o.profile = (dir.path / "p.db").string();
    o.data_dir = (dir.path / "no-such-folder").string();
    std::string error;
    app::Program p(o);
    EXPECT_FALSE(p.init(error));
    EXPECT_EQ(error, "the data folder " + o.data_dir + " (given by --data) does not exist");
    EXPECT_FALSE(fs::exists(o.profile)) << "the profile is not touched before the data is found";
}

TEST(Program, the_logo_shows_the_version_in_a_corner) {
    TempDir dir;
    ScriptResult r = run_script(dir.path / "p.db", "wait 1.8\nprint label LABEL_VERSION\n");
    ASSERT_TRUE(r.ok) << r.error;
    // The version macro has to be a string literal, since the compiler joins it with its
    // neighbours. The spaces around it matter: without them it would be read as a literal's
    // suffix.
    EXPECT_EQ(r.out, "label LABEL_VERSION = v" RIMGUARD_VERSION "\n");
}

TEST(Program, the_lobby_starts_a_battle_in_unranked_and_the_battle_returns_to_the_lobby) {
    TempDir dir;
    // Mode 100 is UNRANKED in the tables the program prints. The level label read last is the
    // lobby's, so reading it shows that the way back was taken.
    ScriptResult r = run_script(dir.path / "p.db",
                                "set profile USER_TUTORIAL 1\n"
                                "scene 2_MAIN\n"
                                "tap 3_UNRANKD\n"
                                "tap RESULT_START/BUTTON_START\n"
                                "wait 1\n"
                                "print state MNG_DATA._GAME_MODE\n"
                                "print state MNG_OBJECT._MONEY\n"
                                "tap BUTTON_PAUSE\n"
                                "tap POPUP_PAUSE/BUTTON_LOBBY\n"
                                "wait 1\n"
                                "print label LABEL_LEVEL\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.out,
              "state MNG_DATA._GAME_MODE = 100\n"
              "state MNG_OBJECT._MONEY = 20\n"
              "label LABEL_LEVEL = 1\n");
}

// Scripted runs never write the player's own profile: headless runs, screenshots, benchmarks and
// the fuzz take a memory profile unless given a file, and --memory-profile asks for one anywhere.
TEST(Options, scripted_runs_and_benchmarks_run_on_a_scratch_profile) {
    struct Case {
        std::vector<std::string> args;
        // `memory` is compared only when the options are accepted. In the last row
        // --memory-profile and --profile contradict each other and the parse must fail, so its
        // value there plays no part.
        bool ok, memory;
    };
    const Case cases[] = {
        {{"--render-bench", "--script", "s.txt", "--frames", "5"}, true, true},
        {{"--render-bench", "--script", "s.txt", "--frames", "5", "--profile", "p.db"}, true, false},
        {{"--headless", "--script", "s.txt", "--memory-profile"}, true, true},
        {{"--headless", "--script", "s.txt"}, true, true},  // never the player's own
        {{"--headless", "--script", "s.txt", "--profile", "p.db"}, true, false},
        {{"--fuzz", "10"}, true, true},
        {{"--screenshot", "a.png", "--frames", "1"}, true, true},
        {{}, true, false},  // the played game
        {{"--headless", "--script", "s.txt", "--memory-profile", "--profile", "p.db"}, false, false},
    };
    for (const Case& c : cases) {
        // The first word stands for the program's name, as in a real argv.
        std::vector<std::string> words{"rimguard"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings in `words`, so they are taken only after the last
        // word is in: growing the vector later could move the strings and leave them dangling.
        for (std::string& w : words) argv.push_back(w.data());
        app::Options o;
        std::string error;
        const bool ok = app::parse_options(static_cast<int>(argv.size()), argv.data(), o, error);
        EXPECT_EQ(ok, c.ok) << words.size() << " words: " << error;
        if (ok) {
            EXPECT_EQ(o.memory_profile, c.memory) << error;
        }
    }
}

TEST(Options, the_played_game_draws_a_new_seed_each_launch_and_scripted_runs_keep_theirs) {
    auto seed_of = [](std::vector<std::string> args) {
        std::vector<std::string> words{"rimguard"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        app::Options o;
        std::string error;
        EXPECT_TRUE(app::parse_options(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
        return o.seed;
    };
    const uint32_t a = seed_of({}), b = seed_of({}), c = seed_of({});
    // Random seeds may repeat by chance, so one equal pair is allowed: 5, 5, 9 passes and only 5,
    // 5, 5 fails.
    EXPECT_FALSE(a == b && b == c) << "three launches, one seed";
    EXPECT_EQ(seed_of({"--seed", "42"}), 42u);
    EXPECT_EQ(seed_of({"--headless", "--script", "s.txt"}), 1u);
    EXPECT_EQ(seed_of({"--screenshot", "a.png", "--frames", "1"}), 1u);
    // --script alone, without --headless, is enough to give the fixed seed 1.
    EXPECT_EQ(seed_of({"--script", "s.txt"}), 1u);
}
