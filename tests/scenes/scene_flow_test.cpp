// The scene flow of the program: intro, logo, lobby and battle with the fade of each move, the
// cloud start-up only with network, the kept nodes without second copies, and the game mode
// carried across a battle.
#include "scenes/scene_flow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/program.h"
#include "battle/mng_game.h"
#include "core/dont_destroy.h"
#include "core/mng_data.h"
#include "engine/engine.h"
#include "engine/engine_fixture.h"
#include "lobby/mng_main.h"
#include "platform/context.h"
#include "platform/network.h"
#include "platform/profile_store.h"
#include "services/cloud_fixture.h"
#include "services/cloud_records.h"
#include "services/mng_server.h"
#include "services/services_config.h"
#include "support/stepping.h"

using namespace rimguard;

namespace {

// The program as a launch starts it, on a memory profile, with a settings file of the test's
// (the network, and the cloud backup's address and player key).
struct Flow : ::testing::Test {
    // Both settings are read while the fixture is built, before launch() can change them. They
    // outlive one program, so the destructor puts them back for the tests that follow.
    platform::NetworkMode network_before = platform::network_mode();
    ServicesConfig config_before = services_config();
    // The process id and the test's name keep test processes running side by side from overwriting
    // each other's settings.
    std::filesystem::path settings =
        std::filesystem::temp_directory_path() /
        ("rimguard-flow-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    std::unique_ptr<app::Program> owned;
    // Null until launch() has run, so e() and the helpers built on it must not be called before
    // it.
    app::Program* program = nullptr;

    void launch(const std::string& network, const std::string& cloud_address = "") {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the program is given its path.
        std::ofstream(settings) << "{\"network\": \"" << network << "\", \"cloud_address\": \""
                                << cloud_address << "\", \"player_key\": \"flow-test\"}\n";
        app::Options o;
        o.headless = true;
        o.memory_profile = true;
        o.settings = settings.string();
        owned = std::make_unique<app::Program>(o);
        program = owned.get();
        std::string error;
        ASSERT_TRUE(program->init(error)) << error;
        // Written after init() and before start(), so the first scene already runs with the
        // tutorial marked as seen. Later tests compare against this value.
        platform::profile().set_int("USER_TUTORIAL", TUTORIAL::SAW);
        program->start();
    }
    ~Flow() override {
        // The program is destroyed here by hand: members go only after this body, so it would
        // otherwise still be alive while the network mode and config change under it.
        owned.reset();
        platform::context().network_mode = network_before;
        services_config() = config_before;
        std::filesystem::remove(settings);
    }

    engine::Engine& e() { return program->engine(); }
    void frames(int n) { rimguard::tests::step_frames(e(), n); }
    // Frames until the scene is `name` (at most ten seconds); -1 when it never comes.
    int frames_until_scene(const std::string& name) {
        // Each pass steps before it looks, so a scene that is already showing gives 1, not 0.
        for (int i = 1; i <= 600; ++i) {
            frames(1);
            if (e().scene_name() == name) return i;
        }
        return -1;
    }
    // Counts like frames_until_scene(): 1 when no fade is running, and -1 after 600 frames, which
    // fails the callers' range checks.
    int frames_until_uncovered() {
        for (int i = 1; i <= 600; ++i) {
            frames(1);
            if (!e().fading()) return i;
        }
        return -1;
    }
    int count_nodes(const std::string& name) {
        int n = 0;
        e().for_each_node([&](engine::Node& node) { n += node.name() == name; }, false);
        return n;
    }
};

}  // namespace

// The counts are at 60 frames a second: 60 for the intro less the one already run, plus 30 for the
// fade, makes 89, and a quarter second is 15. The tolerance of 1 allows for rounding in the summed
// frame times.
TEST_F(Flow, the_intro_fades_to_the_logo_after_one_second_and_the_logo_to_the_lobby) {
    launch("off");
    ASSERT_EQ(e().scene_name(), scenes::kIntroScene);
    // 1 s of intro (its first frame has run), then 0.5 s to black.
    EXPECT_NEAR(frames_until_scene(scenes::kLogoScene), 89, 1);
    // The scene is exchanged under a full cover, so the fade is still opaque in the frame that
    // first shows the new name, and the way back is counted from there.
    EXPECT_NEAR(e().fade_color().a, 1.0f, 0.01f);
    EXPECT_NEAR(frames_until_uncovered(), 15, 1);  // 0.25 s back
    frames(30);
    // Checked apart from the tap, so that a point nothing covers is not mistaken for a fade that
    // failed to start.
    ASSERT_TRUE(e().hit_test(e().world_to_screen({0, 0})));
    e().tap_now(e().world_to_screen({0, 0}));  // the logo's whole screen
    EXPECT_NEAR(frames_until_scene(scenes::kLobbyScene), 15, 1);
    EXPECT_NEAR(frames_until_uncovered(), 15, 1);
}

TEST_F(Flow, leaving_a_battle_and_restarting_it_fade_a_quarter_second_each_way) {
    launch("off");
    struct Case {
        const char* name;
        std::function<void(MNG_GAME&)> leave;
        const char* to;
    };
    const Case cases[] = {
        {"lobby", [](MNG_GAME& g) { g.CHANGE_SCENE(); }, scenes::kLobbyScene},
        {"restart", [](MNG_GAME& g) { g.REFRESH_GAME(); }, scenes::kBattleScene},
    };
    for (const Case& c : cases) {
        // Loads without a fade, so each case begins in a new battle whatever scene the case before
        // it ended in.
        e().load_scene_now(scenes::kBattleScene);
        frames(2);
        // A restart goes from battle to battle, so the scene's name cannot show the change. The
        // reference turns false when the old game object is gone, which works for both cases.
        engine::Ref<MNG_GAME> before(MNG_GAME::H());
        c.leave(*before);
        int out = 0;  // frames until the battle scene is replaced
        for (; before && out < 600; ++out) frames(1);
        EXPECT_NEAR(out, 15, 1) << c.name;
        EXPECT_EQ(e().scene_name(), c.to) << c.name;
        EXPECT_NEAR(frames_until_uncovered(), 15, 1) << c.name;
    }
}

TEST_F(Flow, the_lobby_starts_a_battle_and_the_tutorial_through_a_quarter_second_fade_each_way) {
    launch("off");
    // The tutorial has to come last, because the checks after the loop look at the battle it
    // started.
    for (const char* how : {"start", "tutorial"}) {
        e().load_scene_now(scenes::kLobbyScene);
        frames(2);
        MNG_MAIN* lobby = MNG_MAIN::H();
        ASSERT_TRUE(lobby);
        if (std::string(how) == "start") {
            lobby->CHANGE_TO_GAME_SCENE();
        } else {
            // A node made here stands in for the pressed button; its name is all that is set on
            // it.
            engine::Node ok("5_OK");
            lobby->TUTORIAL_SELECT(ok);
        }
        EXPECT_NEAR(frames_until_scene(scenes::kBattleScene), 15, 1) << how;
        EXPECT_NEAR(frames_until_uncovered(), 15, 1) << how;
    }
    EXPECT_TRUE(engine::find_path(e().scene_root(), "POPUP_TUTORIAL/STEP_0")) << "the tutorial runs";
    // launch() stored SAW, so NONE shows that the choice in the lobby reached the profile.
    EXPECT_EQ(platform::profile().get_int("USER_TUTORIAL"), TUTORIAL::NONE);
}

TEST_F(Flow, offline_the_cloud_is_left_alone_and_the_lobby_comes_with_the_local_profile) {
    launch("off");
    platform::profile().set_int("USER_LEVEL", 7);
    ASSERT_NE(frames_until_scene(scenes::kLogoScene), -1);
    ASSERT_NE(frames_until_scene(scenes::kLobbyScene), -1);  // by itself, after the logo's time
    EXPECT_EQ(MNG_SERVER::H()->_ID, "") << "the cloud database was not prepared";
    EXPECT_EQ(platform::profile().get_int("USER_LEVEL"), 7);
}

TEST_F(Flow, with_network_the_intro_prepares_the_cloud_database) {
    launch("on");
    ASSERT_NE(frames_until_scene(scenes::kLogoScene), -1);
    // This is the player_key that launch() writes to the settings. The offline test expects the
    // same field to stay empty.
    EXPECT_EQ(MNG_SERVER::H()->_ID, "flow-test");
}

TEST_F(Flow, online_the_cloud_record_replaces_the_fresh_local_profile_once_it_has_been_read) {
    tests::LoopbackCloud cloud;
    USER_INFO info;
    info._NAME = "cloud";
    info._LEVEL = 31;
    info._DIAMOND = 450;
    USER_RELIC relic;
    relic._RELIC_LEVEL[3] = 2;
    // The middle part of the path must equal the player_key from launch(), and the records must be
    // stored before the program starts and asks for them.
    cloud.put("USER/flow-test/USER_INFO", to_json(info).dump());
    cloud.put("USER/flow-test/USER_RELIC", to_json(relic).dump());
    launch("on", cloud.address());
    ASSERT_NE(frames_until_scene(scenes::kLobbyScene), -1);
    // The answer comes off the main loop and is applied on it, whichever scene is showing.
    for (int i = 0; i < 500 && platform::profile().get_int("USER_LEVEL") != 31; ++i) {
        // The sleep gives the reading thread real time and the frame lets the main loop apply its
        // answer. 500 rounds of 10 ms wait about five seconds at most.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frames(1);
    }
    EXPECT_EQ(platform::profile().get_int("USER_LEVEL"), 31);
    EXPECT_EQ(platform::profile().get_int("USER_DIAMOND"), 450);
    EXPECT_EQ(platform::profile().get_int("RELIC_LEVEL_3"), 2);
    EXPECT_EQ(platform::profile().get_int("USER_TUTORIAL"), TUTORIAL::SAW) << "not backed up, kept";
}

TEST_F(Flow, kept_managers_have_one_copy_after_the_intro_comes_again_and_the_mode_outlives_a_battle) {
    launch("off");
    // Kept as a plain pointer to compare identity later: a count of one would also hold if a new
    // copy had replaced the old one.
    MNG_DATA* data = MNG_DATA::H();
    ASSERT_TRUE(data);
    data->_GAME_MODE = BALANCE::MODE_GOLD;  // as the lobby sets it
    e().load_scene_now(scenes::kBattleScene);
    frames(2);
    EXPECT_EQ(MNG_GAME::game_mode(), BALANCE::MODE_GOLD);
    MNG_GAME::H()->CHANGE_SCENE();
    ASSERT_NE(frames_until_scene(scenes::kLobbyScene), -1);
    EXPECT_EQ(MNG_DATA::H(), data);
    EXPECT_EQ(data->_GAME_MODE, BALANCE::MODE_GOLD);

    // Building the intro a second time is what could add second managers; the two frames give such
    // copies time to go.
    e().load_scene_now(scenes::kIntroScene);
    frames(2);
    EXPECT_EQ(count_nodes("MNG_DATA"), 1);
    EXPECT_EQ(count_nodes("MNG_SERVER"), 1);
    EXPECT_EQ(MNG_DATA::H(), data);
    EXPECT_EQ(data->_GAME_MODE, BALANCE::MODE_GOLD);
}

namespace {

// Counts the starts of its kind, to show that a second copy never starts.
struct CountsStarts : engine::Component {
    // Static, so that it adds up over all copies and still holds after a copy is destroyed. The
    // test must therefore set it to zero first.
    static inline int starts = 0;
    void start() override { ++starts; }
};

}  // namespace

TEST_F(EngineTest, a_second_copy_of_a_kept_node_never_starts_and_is_gone_after_its_first_frame) {
    CountsStarts::starts = 0;
    e.register_scene("A", [](engine::Node& root) {
        engine::Node* n = root.create_child("KEPT_MANAGER");
        n->add<CountsStarts>();
        n->add<DontDestroy>();
        root.create_child("OTHER");
    });
    // B does not build the manager itself, so the node can only cross it by being kept.
    e.register_scene("B", [](engine::Node& root) { root.create_child("OTHER"); });
    e.load_scene_now("A");
    // Lets the first copy start, which accounts for the single start expected below; a second copy
    // starting would make it 2.
    frames(1);
    e.load_scene_now("B");
    e.load_scene_now("A");
    frames(2);
    EXPECT_EQ(CountsStarts::starts, 1);
    int copies = 0;
    e.for_each_node([&](engine::Node& n) { copies += n.name() == "KEPT_MANAGER"; }, false);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(engine::find_path(e.scene_root(), "OTHER")) << "the scene's other nodes are built as usual";

    // Two copies in one new scene: one is kept.
    e.register_scene("C", [](engine::Node& root) {
        // Unlike the case above, neither copy is older than the scene.
        for (const char* name : {"TWIN", "TWIN"}) root.create_child(name)->add<DontDestroy>();
    });
    e.load_scene_now("C");
    frames(2);
    copies = 0;
    e.for_each_node([&](engine::Node& n) { copies += n.name() == "TWIN"; }, false);
    // Zero would mean that the twins had removed each other, and two that neither gave way.
    EXPECT_EQ(copies, 1);
}
