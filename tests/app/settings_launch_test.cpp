// The settings at launch: the network mode they name, scripted runs offline unless told, and the
// runner's `set network`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/program.h"
#include "platform/context.h"
#include "platform/network.h"
#include "platform/settings.h"
#include "play/runner.h"

namespace fs = std::filesystem;
using platform::NetworkMode;

namespace {

// Launches a Program on a settings file holding `text` and returns the network mode that init left
// in the platform context. An empty `text` means no file at all, not an empty one. The mode and
// the optional `store_page` are read while the Program is still alive.
NetworkMode launch_with_settings(const std::string& text, bool headless, std::string* store_page = nullptr) {
    const fs::path dir =
        fs::temp_directory_path() / ("rimguard-settings-launch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "settings.json";
    fs::remove(file);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // init reads the file.
    if (!text.empty()) std::ofstream(file) << text;
    app::Options o;
    o.headless = headless;
    // Set for both values of `headless`, so a script name alone does not decide the mode: with no
    // settings file the launch gives Off when headless and Auto when not.
    o.script = "unused";
    o.profile = (dir / "profile.db").string();
    o.settings = file.string();
    app::Program p(o);
    std::string error;
    EXPECT_TRUE(p.init(error)) << error;
    if (store_page) *store_page = platform::settings().get("store_page");
    NetworkMode mode = platform::network_mode();
    fs::remove_all(dir);
    return mode;
}

}  // namespace

TEST(SettingsAtLaunch, name_the_network_mode_and_scripted_runs_are_offline_unless_told) {
    EXPECT_EQ(launch_with_settings("", true), NetworkMode::Off);
    EXPECT_EQ(launch_with_settings("", false), NetworkMode::Auto);
    EXPECT_EQ(launch_with_settings(R"({"network": "on"})", true), NetworkMode::On);
    EXPECT_EQ(launch_with_settings(R"({"network": "off"})", false), NetworkMode::Off);
    // A word that is no known mode counts as if none were named, so a launch that isn't headless
    // falls back to Auto.
    EXPECT_EQ(launch_with_settings(R"({"network": "sometimes"})", false), NetworkMode::Auto);
    std::string page;
    EXPECT_EQ(
        launch_with_settings(R"({"network": "on", "store_page": "https://example.org/r"})", false, &page),
        NetworkMode::On);
    EXPECT_EQ(page, "https://example.org/r");
    // `page` still holds the address from the launch before, so finding it empty afterwards shows
    // that this launch really overwrote it.
    launch_with_settings("{broken", true, &page);
    EXPECT_EQ(page, "");  // a broken file: the defaults
    // The context outlives each Program, so the mode is put back for whichever test runs next in
    // this process.
    platform::context().network_mode = NetworkMode::Off;
}

TEST(SettingsAtLaunch, the_runner_sets_the_network_on_and_off_and_refuses_anything_else) {
    engine::Engine e;
    std::ostringstream out;
    app::ScriptRunner runner(e, out);
    ASSERT_TRUE(runner.execute("set network on"));
    EXPECT_TRUE(platform::has_network());
    // Off comes after on, so the check below sees a real switch and not just the starting state.
    ASSERT_TRUE(runner.execute("set network off"));
    EXPECT_FALSE(platform::has_network());
    EXPECT_FALSE(runner.execute("set network auto"));  // a script never asks the real network
    EXPECT_FALSE(runner.execute("set network maybe"));
}

TEST(SettingsAtLaunch, scripted_runs_and_the_fuzz_stay_off_the_players_settings_profile_and_cloud) {
    // The player's own settings name a cloud and the network on.
    const fs::path dir = fs::temp_directory_path() / ("rimguard-player-" + std::to_string(::getpid()));
    fs::create_directories(dir / "rimguard");
    std::ofstream(dir / "rimguard" / "settings.json")
        << R"({"network": "on", "cloud_url": "http://127.0.0.1:9/", "store_page": "https://example.org/r"})";
    const char* was = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards `was` is only
    // tested for null.
    const std::string saved = was ? was : "";
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    struct Run {
        const char* name;
        app::Options o;
    };
    // None of the three names a settings path, so init has to look one up through XDG_CONFIG_HOME.
    app::Options headless, fuzz, played;
    headless.headless = true, headless.script = "unused", headless.memory_profile = true;
    fuzz.fuzz = 10, fuzz.memory_profile = true;
    played.memory_profile = true;
    for (const Run& r : {Run{"headless", headless}, Run{"fuzz", fuzz}, Run{"the played game", played}}) {
        SCOPED_TRACE(r.name);
        app::Program p(r.o);
        std::string error;
        ASSERT_TRUE(p.init(error)) << error;
        const bool scripted = app::scripted_run(r.o);
        EXPECT_EQ(platform::network_mode(), scripted ? NetworkMode::Off : NetworkMode::On);
        EXPECT_EQ(platform::settings().get("store_page"), scripted ? "" : "https://example.org/r");
    }
    // A variable that was unset is removed again, since an empty value is not the same as none.
    if (was)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    platform::context().network_mode = NetworkMode::Off;
    fs::remove_all(dir);
}
