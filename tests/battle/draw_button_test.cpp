// The draw button on the battle screen's control bar: the tower page's draw without opening the
// menu, greyed while the gold is short, with the same battle log entries; and the script that
// draws three towers from the battle screen.
#include <gtest/gtest.h>

#include <numeric>

#include "battle/battle_fixture.h"
#include "core/tower_id.h"
#include "core/tower_table.h"
#include "engine/ui/button.h"
#include "platform/i18n.h"
#include "support/run_binary.h"

using namespace rimguard;

namespace {

struct DrawButton : rimguard::testing::BattleTest {
    DrawButton() { use_inert_monsters(); }
    engine::Node* bar_button() { return node("HUD_BOTTOM/BUTTON_CREATE_TOWER"); }
    std::string face() { return bar_button()->get<engine::Button>()->normal_sprite(); }
    int towers_drawn() { return std::accumulate(o().NORMAL_TOWER.begin(), o().NORMAL_TOWER.end(), 0); }
};

}  // namespace

TEST_F(DrawButton, draws_a_normal_tower_for_ten_gold_while_the_game_runs_on) {
    load_and_start();
    o()._MONEY = 25;
    ASSERT_TRUE(tap("HUD_BOTTOM/BUTTON_CREATE_TOWER"));
    EXPECT_EQ(o()._MONEY, 15);
    EXPECT_EQ(label("LABEL_MONEY"), "15");
    EXPECT_EQ(towers_drawn(), 1);
    EXPECT_TRUE(shown("PARENT_LOG/CREATE_TOWER"));
    EXPECT_FALSE(shown("MENU_FRAME/BACKGROUND"));
    EXPECT_EQ(e.time_scale(), 1);
    // The count labels of the tower page follow, as after the page's own button.
    EXPECT_EQ(label("MENU_TOWER/3_LABEL_NORMAL/CELLS/2_SELL_" + std::to_string(o()._RANDOM) + "/LABEL_COUNT"),
              "1");
}

TEST_F(DrawButton, is_greyed_while_gold_is_short_and_a_tap_then_logs_the_shortage) {
    load_and_start();
    frames(1);
    EXPECT_EQ(face(), "UI_BUTTON");  // the starting gold pays a draw
    o()._MONEY = 9;
    frames(1);
    EXPECT_EQ(face(), "UI_BUTTON_DISABLED");
    ASSERT_TRUE(tap("HUD_BOTTOM/BUTTON_CREATE_TOWER"));
    EXPECT_EQ(o()._MONEY, 9);
    EXPECT_EQ(towers_drawn(), 0);
    EXPECT_TRUE(shown("PARENT_LOG/FAIL_GOLD"));
    o()._MONEY = 10;
    frames(1);
    EXPECT_EQ(face(), "UI_BUTTON");
}

TEST_F(DrawButton, a_draw_names_the_tower_that_came_and_lights_its_cell) {
    load_and_start();
    o()._MONEY = 30;
    ASSERT_TRUE(tap("HUD_BOTTOM/BUTTON_CREATE_TOWER"));
    const int first = o()._RANDOM;
    const std::string id(tower_id(RATE::NORMAL, first));
    EXPECT_TRUE(shown("POPUP_NOTICE_TOWER"));
    EXPECT_EQ(node("POPUP_NOTICE_TOWER/PICTURE")->get<engine::Sprite>()->sprite_name, id);
    EXPECT_NE(label("POPUP_NOTICE_TOWER/LABEL_TEXT").find(platform::tr(tower_row(id)->name)),
              std::string::npos);
    EXPECT_TRUE(o().NORMAL_NEON[first]->active_self());
    // A second draw replaces the notice at once rather than queueing behind it.
    ASSERT_TRUE(tap("HUD_BOTTOM/BUTTON_CREATE_TOWER"));
    const std::string second(tower_id(RATE::NORMAL, o()._RANDOM));
    EXPECT_EQ(node("POPUP_NOTICE_TOWER/PICTURE")->get<engine::Sprite>()->sprite_name, second);
    seconds(1.5);
    EXPECT_FALSE(shown("POPUP_NOTICE_TOWER"));
    // The menu's own draw button lights the cell too.
    ASSERT_TRUE(tap("BUTTON_MENU"));
    ASSERT_TRUE(tap("MENU_TOWER/BUTTON_CREATE_TOWER"));
    EXPECT_TRUE(o().NORMAL_NEON[o()._RANDOM]->active_self());
}

TEST_F(DrawButton, the_tower_page_keeps_its_own_button_with_the_same_draw) {
    load_and_start();
    o()._MONEY = 10;
    ASSERT_TRUE(tap("BUTTON_MENU"));
    ASSERT_TRUE(tap("MENU_TOWER/BUTTON_CREATE_TOWER"));
    EXPECT_EQ(o()._MONEY, 0);
    EXPECT_EQ(towers_drawn(), 1);
    EXPECT_TRUE(shown("PARENT_LOG/CREATE_TOWER"));
    EXPECT_FALSE(tap("HUD_BOTTOM/BUTTON_CREATE_TOWER")) << "the open menu covers the control bar";
}

TEST(DrawButtonScript, three_draws_from_the_battle_screen_spend_thirty_gold_without_the_menu) {
    auto run =
        rimguard::tests::run_headless_script(rimguard::tests::script_in_dir("draw_from_battle_screen.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(tests::printed_values(run.lines, "state MNG_OBJECT._MONEY"),
              (std::vector<std::string>{"30", "0", "0"}));
    int drawn = 0;
    for (int i = 0; i < 6; ++i) {
        auto v = tests::printed_values(run.lines, "state MNG_OBJECT.NORMAL_TOWER[" + std::to_string(i) + "]");
        ASSERT_EQ(v.size(), 1u);
        drawn += std::stoi(v[0]);
    }
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(tests::printed_values(run.lines, "visible MENU_FRAME/BACKGROUND"),
              std::vector<std::string>{"false"});
    EXPECT_EQ(tests::printed_values(run.lines, "visible PARENT_LOG/FAIL_GOLD"),
              std::vector<std::string>{"true"});
}
