// The local game services: sign-in from the settings, achievements unlocked once with their date,
// the leaderboard's best score shared through the cloud server, the list screens over the lobby.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/label.h"
#include "services/cloud_fixture.h"

namespace rimguard::tests {

namespace {

struct GameServicesTest : CloudBackupTest {
    MNG_GPGS& gpgs() { return *MNG_GPGS::H(); }
    // Steps frames until the leaderboard screen shows `rows` rows (at most 5 s).
    bool wait_for_rows(size_t rows) {
        for (int i = 0; i < 5000; ++i) {
            frames(1);
            if (gpgs().leaderboard().size() >= rows) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

}  // namespace

TEST_F(GameServicesTest, an_achievement_unlocks_once_and_keeps_its_first_date) {
    gpgs().ACHIEVEMENT_UNLOCK("CLEAR_IRON", 100);
    const std::string date = gpgs().unlock_date("CLEAR_IRON");
    ASSERT_EQ(date.size(), 10u) << date;                                    // 2026-12-24
    platform::service_state().set("achievement.CLEAR_IRON", "2020-01-01");  // as if cleared long ago
    gpgs().ACHIEVEMENT_UNLOCK("CLEAR_IRON", 100);                           // a second clear of IRON
    EXPECT_EQ(gpgs().unlock_date("CLEAR_IRON"), "2020-01-01");
    gpgs().ACHIEVEMENT_UNLOCK("CLEAR_GOLD", 50);   // progress short of 100 unlocks nothing
    gpgs().ACHIEVEMENT_UNLOCK("USER_LEVEL", 100);  // not a clear key
    gpgs().ACHIEVEMENT_UNLOCK("achievement.x", 100);
    int unlocked = 0;
    for (std::string_view name : achievement_names) unlocked += gpgs().unlock_date(name).empty() ? 0 : 1;
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(platform::service_state().get("achievement.USER_LEVEL").empty());
}

TEST_F(GameServicesTest, a_list_button_signs_in_first_and_a_failed_sign_in_shows_nothing) {
    e.load_scene_now(scenes::kLobbyScene);
    gpgs().INIT_GPGS();
    services_config().sign_in_ok = false;  // settings "sign_in": "fail"
    gpgs().SIGN_IN_GPGS();
    gpgs().LEADERBOARD_OPEN();
    gpgs().ACHIEVEMENT_OPEN();
    EXPECT_EQ(engine::find_path(e.scene_root(), "POPUP_LEADERBOARD"), nullptr);
    EXPECT_EQ(engine::find_path(e.scene_root(), "POPUP_ACHIEVEMENT"), nullptr);
    EXPECT_TRUE(gpgs().GET_GPGS_ID().empty());
    EXPECT_TRUE(gpgs().GET_GPGS_NAME().empty());

    services_config().sign_in_ok = true;
    gpgs().LEADERBOARD_OPEN();  // signs in, then shows the list
    EXPECT_TRUE(gpgs().signed_in());
    EXPECT_EQ(gpgs().GET_GPGS_ID(), "player-one");
    EXPECT_NE(engine::find_path(e.scene_root(), "UI_SERVICES/POPUP_LEADERBOARD/BUTTON_CLOSE"), nullptr);
    e.queue_back();  // the back key closes the list
    frames(1);
    EXPECT_EQ(engine::find_path(e.scene_root(), "UI_SERVICES/POPUP_LEADERBOARD"), nullptr);
}

TEST_F(GameServicesTest, players_sharing_a_server_see_each_other_on_the_leaderboard) {
    LoopbackCloud cloud;
    connect(cloud.address());
    gpgs().INIT_GPGS();
    gpgs().SIGN_IN_GPGS();
    gpgs().LEADERBOARD_SAVE(5000);
    gpgs().LEADERBOARD_SAVE(3000);  // a lower score keeps the best
    EXPECT_EQ(gpgs().best_score(), 5000);
    // Another player of the family, and a hostile entry (stored past the server's checks) that is
    // skipped.
    cloud.put("LEADERBOARD/RANK_DAMAGE/player-two", R"({"name":"[FF0000]둘째","score":8000})");
    std::string error;
    ASSERT_TRUE(cloud.tree->put({"LEADERBOARD", "RANK_DAMAGE", "Pbroken"}, {{"name", "x"}, {"score", "lots"}},
                                error));
    for (int i = 0; i < 2000 && cloud.get("LEADERBOARD/RANK_DAMAGE/player-one") == "null"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(cloud.get("LEADERBOARD/RANK_DAMAGE/player-one"), R"({"name":"하나","score":5000})");
    // The board names players by public ids: no row shows a key, the path of a player's records.
    const std::string board = cloud.get("LEADERBOARD/RANK_DAMAGE");
    EXPECT_EQ(board.find("player-"), std::string::npos) << board;

    e.load_scene_now(scenes::kLobbyScene);
    gpgs().LEADERBOARD_OPEN();
    ASSERT_TRUE(wait_for_rows(2));
    const auto& rows = gpgs().leaderboard();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "FF0000둘째");  // no colour tags from the outside
    EXPECT_EQ(rows[1].name, "하나");
    EXPECT_EQ(rows[1].key, gpgs().board_id());
    EXPECT_NE(rows[0].key, rows[1].key);
    auto* mine = engine::find_path(e.scene_root(), "POPUP_LEADERBOARD/ROWS/ROW_2/LABEL_NAME");
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine->get<engine::Label>()->text.find("(나)"), std::string::npos);
}

}  // namespace rimguard::tests
