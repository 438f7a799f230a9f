// The profile manager over a memory store: seeding keeps what exists, reset clears the saved
// battle, reads create nothing, and the start duties run in their order.
#include "core/mng_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "platform/context.h"
#include "platform/profile_store.h"

using namespace rimguard;

namespace {
// The hooks are global and the tests' lambdas capture locals by reference, so TearDown empties
// them before another test could call into a dead frame.
struct MngDataProfile : EngineTest {
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();
    MNG_DATA data;
    void SetUp() override { platform::context().profile = store.get(); }
    void TearDown() override {
        platform::context().profile = nullptr;
        game_services_hooks() = {};
    }
};
}  // namespace

TEST_F(MngDataProfile, first_launch_seeds_every_catalogue_key_with_zero) {
    data.INIT_DATA();
    // has_key is checked as well because GET_DATA also answers 0 for a key that does not exist, so
    // the value alone would not prove the seeding.
    for (std::string_view key : profile_key_catalogue) {
        EXPECT_TRUE(store->has_key(std::string(key))) << key;
        EXPECT_EQ(data.GET_DATA(std::string(key)), 0) << key;
    }
    // Relics are numbered 0 to 7, so 7 is the last that gets keys.
    EXPECT_TRUE(store->has_key("RELIC_EXP_7"));
    EXPECT_FALSE(store->has_key("RELIC_LEVEL_8"));
}

// The stored names are the profile file's format: the catalogue built from the mode, rarity and
// relic tables must name exactly the keys that earlier profiles hold, in the seeding order.
TEST(ProfileKeys, the_catalogue_names_the_stored_keys_in_the_seeding_order) {
    // Written out independently of the catalogue's source tables, so that renaming a mode or
    // rarity there fails here instead of silently orphaning stored values.
    std::vector<std::string> expected = {"USER_LEVEL",  "USER_EXP",      "USER_DIAMOND", "USER_TICKET",
                                         "USER_DAMAGE", "USER_TUTORIAL", "USER_PLEASE"};
    // Level and experience alternate relic by relic; they are not two separate runs.
    for (int n = 0; n < 8; ++n) {
        expected.push_back("RELIC_LEVEL_" + std::to_string(n));
        expected.push_back("RELIC_EXP_" + std::to_string(n));
    }
    const char* modes[] = {"UNRANKED", "IRON",    "BRONZE", "SILVER",    "GOLD",
                           "PLATINUM", "DIAMOND", "MASTER", "CHALLENGER"};
    for (const char* r : {"NORMAL", "MAGIC", "RARE", "UNIQUE", "EPIC"})
        expected.push_back(std::string("SHOP_") + r);
    // The CLEAR_ and BEST_ROUND_ groups use the same modes but sit on either side of SAVED_GAME.
    // The vectors are compared element by element, so the position counts as much as the name.
    for (const char* m : modes) expected.push_back(std::string("CLEAR_") + m);
    expected.push_back("SAVED_GAME");
    for (const char* m : modes) expected.push_back(std::string("BEST_ROUND_") + m);
    EXPECT_EQ(profile_key_catalogue, expected);
}

TEST_F(MngDataProfile, later_launch_keeps_values_and_recreates_a_deleted_key) {
    data.INIT_DATA();
    data.SET_DATA("USER_DIAMOND", 340);
    data.SET_DATA("RELIC_LEVEL_3", 4);
    data.SET_DATA("SAVED_GAME", 1);
    // Written straight to the store as a float, a type that SET_DATA is not used for here.
    store->set_float("USER_EXP", 2.5f);  // a present key keeps its value whatever it is
    store->delete_key("RELIC_EXP_3");

    // The second call stands for the next launch: it may only fill the one gap left by the
    // deletion.
    data.INIT_DATA();
    EXPECT_EQ(data.GET_DATA("USER_DIAMOND"), 340);
    EXPECT_EQ(data.GET_DATA("RELIC_LEVEL_3"), 4);
    EXPECT_EQ(data.GET_DATA("SAVED_GAME"), 1);
    EXPECT_EQ(store->get_float("USER_EXP"), 2.5f);
    EXPECT_TRUE(store->has_key("RELIC_EXP_3"));
    EXPECT_EQ(data.GET_DATA("RELIC_EXP_3"), 0);
}

TEST_F(MngDataProfile, reset_clears_every_key_and_the_saved_battle_but_not_the_snapshot_keys) {
    data.INIT_DATA();
    data.SET_DATA("USER_LEVEL", 42);
    data.SET_DATA("CLEAR_CHALLENGER", 3);
    data.SET_DATA("SAVED_GAME", 1);
    // _ROUND is outside the catalogue, so the reset, which works on catalogue keys, must leave its
    // 17 alone. Clearing SAVED_GAME is what drops the saved battle.
    store->set_int("_ROUND", 17);

    data.RESET_DATA();
    for (std::string_view key : profile_key_catalogue) EXPECT_EQ(data.GET_DATA(std::string(key)), 0) << key;
    EXPECT_EQ(store->get_int("_ROUND"), 17);
}

// INIT_DATA is deliberately not called, so even the catalogue key USER_LEVEL is absent and a read
// that created it would show.
TEST_F(MngDataProfile, reading_an_unknown_key_gives_zero_and_creates_nothing) {
    EXPECT_EQ(data.GET_DATA("USER_GOLD"), 0);
    EXPECT_FALSE(store->has_key("USER_GOLD"));
    EXPECT_EQ(data.GET_DATA("USER_LEVEL"), 0);
    EXPECT_FALSE(store->has_key("USER_LEVEL"));
}

TEST_F(MngDataProfile, start_signs_in_then_sets_sixty_frames_then_seeds) {
    std::vector<std::string> order;
    game_services_hooks().init_gpgs = [&] { order.push_back("init"); };
    game_services_hooks().sign_in_gpgs = [&] {
        // Looks at the store at the moment of signing in: a seeded USER_LEVEL would mean the steps
        // had run in the wrong order, and the different text makes the comparison below fail.
        order.push_back(store->has_key("USER_LEVEL") ? "sign-in after seeding" : "sign-in");
    };
    // Starts from a value other than 60, so that the later check proves the rate was set.
    e.set_target_frame_rate(30);
    // The component is attached to a node in the running engine, so its start duties run within
    // the next frame without a direct INIT_DATA call.
    MNG_DATA* live = root().create_child("MNG_DATA")->add<MNG_DATA>();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"init", "sign-in"}));
    EXPECT_EQ(e.target_frame_rate(), 60);
    EXPECT_TRUE(store->has_key("SAVED_GAME"));
    EXPECT_EQ(live->_GAME_MODE, 0);
    EXPECT_EQ(MNG_DATA::H(), live);
}

// Values beyond a limit go to the nearest bound, for example level 2147483647 to 99 and -5 to 0.
// CLEAR_GOLD keeps the largest int, which shows that not every key has a small upper limit. The
// lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int before the minus
// applies.
TEST_F(MngDataProfile, values_outside_their_range_are_brought_into_it_at_start_and_named_on_stderr) {
    struct Case {
        const char* key;
        int stored, kept;
    } cases[] = {
        {"USER_LEVEL", 2147483647, 99},
        {"USER_LEVEL", -5, 0},
        {"USER_DIAMOND", -300, 0},
        {"USER_TICKET", -1, 0},
        {"RELIC_LEVEL_3", -100, 0},
        {"RELIC_LEVEL_7", 1 << 30, 5},
        {"RELIC_EXP_2", -2147483647 - 1, 0},
        {"SHOP_EPIC", 1000000, 100000},
        {"SAVED_GAME", 7, 1},
        {"USER_TUTORIAL", -1, 0},
        {"CLEAR_GOLD", 2147483647, 2147483647},
    };
    // All cases share one store. Each INIT_DATA call brings its key back into range, so later
    // cases do not log it again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        store->set_int(c.key, c.stored);
        ::testing::internal::CaptureStderr();
        data.INIT_DATA();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(store->get_int(c.key), c.kept);
        // The key must appear in the log exactly when its value changed: SAVED_GAME going from 7
        // to 1 is named, while the untouched CLEAR_GOLD must stay silent.
        EXPECT_EQ(log.find(c.key) != std::string::npos, c.stored != c.kept) << log;
    }
    store->set_float("USER_EXP", 2.5f);  // a value of another type reads as 0 and is left alone
    data.INIT_DATA();
    EXPECT_EQ(store->get_float("USER_EXP", 0), 2.5f);
}
