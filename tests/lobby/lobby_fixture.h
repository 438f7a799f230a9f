// LobbyTest: the lobby scene "2_MAIN" as the program builds it, headless, on a memory profile,
// with test doubles for the services and the browser, stepped in fixed 1/60-second frames.
// The device is offline unless a test says otherwise; profile keys set before open() are seen
// by the lobby's start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/mng_data.h"
#include "core/mng_exp.h"
#include "engine/engine.h"
#include "lobby/mng_main.h"
#include "lobby/mng_shop.h"
#include "platform/audio.h"
#include "platform/browser.h"
#include "platform/context.h"
#include "platform/network.h"
#include "platform/profile_store.h"
#include "platform/settings.h"
#include "play/runner.h"
#include "scenes/scene_flow.h"
#include "scenes/scenes.h"
#include "services/cloud_backup.h"
#include "services/context.h"
#include "services/game_services.h"
#include "services/rewarded_video.h"
#include "services/service_screens.h"
#include "support/quiet_engine.h"
#include "support/stepping.h"

namespace rimguard::testing {

// Plays a video to its end inside open(): when ready, it counts the showing and, for Finished,
// calls grant_video_reward before returning. A test can therefore check the reward straight after
// the tap. While not ready, open() returns before the count, so shown stays as it was whatever the
// outcome is set to.
struct FakeVideo : services::RewardedVideo {
    bool ready = false;
    services::VideoOutcome outcome = services::VideoOutcome::Finished;
    int shown = 0;
    bool is_ready(const std::string&) override { return ready; }
    void open(const std::string& tag) override {
        if (!ready) return;
        ++shown;
        if (outcome == services::VideoOutcome::Finished) services::grant_video_reward(tag);
    }
};

// The id alone decides signed_in(); setting only a name leaves the player signed out. The double
// announces nothing when these fields change, so a test that signs a player in has to ask the
// lobby to redraw.
struct FakeGames : services::GameServices {
    std::optional<std::string> id, name;
    int achievement_lists = 0, leaderboards = 0;
    bool signed_in() override { return id.has_value(); }
    std::optional<std::string> player_id() override { return id; }
    std::optional<std::string> player_name() override { return name; }
    void open_achievements() override { ++achievement_lists; }
    void open_leaderboard() override { ++leaderboards; }
};

// Counts requests and moves no data, so a restore that reaches the lobby is acted out by writing
// profile keys instead.
struct FakeCloud : services::CloudBackup {
    int uploads = 0, restores = 0;
    bool set_up = true;  // a backup server is set up
    void upload() override { ++uploads; }
    bool configured() const override { return set_up; }
    void restore() override { ++restores; }
};

struct FakeBrowser : platform::Browser {
    std::vector<std::string> opened;
    void open(const std::string& url) override { opened.push_back(url); }
};

// The services are reached through process-wide contexts, so the constructor points them at this
// object's members and the destructor takes them out again. The destructor body runs before the
// members are destroyed, so the contexts are already empty when the doubles, the engine and
// finally the store go, in reverse order of declaration.
class LobbyTest : public ::testing::Test {
  protected:
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();
    engine::Engine e{rimguard::testing::quiet_engine_config()};
    // Not owned here: the component belongs to a node under the engine's kept root.
    MNG_DATA* data = nullptr;
    FakeVideo video;
    FakeGames games;
    FakeCloud cloud;
    FakeBrowser browser;

    // The order matters at the end: the profile and the doubles are in place before MNG_DATA is
    // added, and the scenes are registered before open() loads one by name.
    LobbyTest() {
        platform::context().profile = store.get();
        platform::context().network_mode = platform::NetworkMode::Off;
        platform::audio().set_master_volume(1);
        rimguard::services::context().rewarded_video = &video;
        rimguard::services::context().game_services = &games;
        rimguard::services::context().cloud_backup = &cloud;
        platform::context().browser = &browser;
        scenes::register_scenes(e, {});
        data = e.kept_root().create_child("MNG_DATA")->add<MNG_DATA>();
    }
    // Network mode and volume are put back as well as the pointers, because they too belong to the
    // process and would carry over into the next test.
    ~LobbyTest() override {
        platform::context().network_mode = platform::NetworkMode::Off;
        platform::audio().set_master_volume(1);
        rimguard::services::context().rewarded_video = nullptr;
        rimguard::services::context().game_services = nullptr;
        rimguard::services::context().cloud_backup = nullptr;
        platform::context().browser = nullptr;
        platform::context().profile = nullptr;
    }

    void online(bool on) {
        platform::context().network_mode = on ? platform::NetworkMode::On : platform::NetworkMode::Off;
    }
    // Builds the lobby and runs its first frame: MNG_MAIN's START_SETTING has run.
    void open() {
        // May be called again within one test: the scene is rebuilt while the store, the doubles
        // and their counts live on, which is how tests act out a return to the lobby.
        e.load_scene_now(scenes::kLobbyScene);
        frames(1);
    }
    // A lobby past its prompts: the tutorial already seen.
    void open_seen() {
        set_key("USER_TUTORIAL", 1);
        open();
    }

    void frames(int n) { tests::step_frames(e, n); }
    void seconds(double s) { tests::step_seconds(e, s); }

    MNG_MAIN& lobby() { return *MNG_MAIN::H(); }
    MNG_SHOP& shop() { return *MNG_SHOP::H(); }
    MNG_EXP& exp() { return *MNG_EXP::H(); }

    // Writes to the fixture's own store, not through platform::context().profile, so it and key()
    // still work on the real values while a test has another store swapped in.
    void set_key(const std::string& key, int value) { store->set_int(key, value); }
    int key(const std::string& k) { return store->get_int(k); }
    void set_relics(const std::array<int, 8>& levels) {
        for (int n = 0; n < 8; ++n) set_key("RELIC_LEVEL_" + std::to_string(n), levels[n]);
    }

    // With active_only left false, hidden nodes are found as well, which show() needs to open a
    // closed popup.
    engine::Node* node(const std::string& path, bool active_only = false) {
        return tests::node_at(e, path, active_only);
    }
    std::string label(const std::string& path) { return tests::label_at(e, path); }
    bool shown(const std::string& path) { return tests::shown_at(e, path); }
    // Only sets the node's active flag, skipping the lobby code that would normally open it. The
    // path must exist, as the result is dereferenced unchecked.
    void show(const std::string& path, bool on = true) { node(path)->set_active(on); }
    // A finger tap on the node's centre, then one frame; false when no button there took it.
    bool tap(const std::string& path) {
        const bool took = tests::tap_at(e, path);
        // The frame runs even when no button took the tap, so a failed tap still moves time on by
        // 1/60 second.
        frames(1);
        return took;
    }
    void back() {
        e.queue_back();
        frames(1);
    }
};

}  // namespace rimguard::testing
