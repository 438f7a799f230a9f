// The tutorial of a first battle: the typing stages and their timing, the freeze, presses that
// come too early or twice, the count through all nineteen steps with their overlays, and the end
// that marks the tutorial as seen and fades to the lobby.
#include "ui/mng_tutorial.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "combat/mng_tower.h"
#include "support/run_binary.h"
#include "ui/ui_fixture.h"
#include "upgrades/tower_upgrade.h"

using namespace rimguard;

namespace {

struct Tutorial : rimguard::testing::UiTest {
    Tutorial() { set_key("USER_TUTORIAL", TUTORIAL::NONE); }

    MNG_TUTORIAL& tut() { return *MNG_TUTORIAL::H(); }
    bool typed() { return o()._GAME_PLAY == PAUSE::PAUSE; }
    // Frames until the text on show is complete; false after ten seconds.
    bool until_typed() {
        for (int i = 0; i < 600 && !typed(); ++i) frames(1);
        return typed();
    }
    std::string step_button(int step) {
        return tutorial::answered_by_next(step)
                   ? "POPUP_TUTORIAL/PANEL/BUTTON_NEXT"
                   : "POPUP_TUTORIAL/STEP_" + std::to_string(step) + "/BUTTON_STEP";
    }
    // Presses the control of the step on show once its text is complete, then lets the
    // tutorial routine take the press.
    void finish_step(int step) {
        ASSERT_TRUE(until_typed()) << step;
        ASSERT_TRUE(tap(step_button(step))) << step;
        frames(1);
    }
    int shown_overlay() {
        int shown_step = -1;
        for (int i = 0; i < tutorial::kStepCount; ++i)
            if (shown("POPUP_TUTORIAL/STEP_" + std::to_string(i))) {
                EXPECT_EQ(shown_step, -1) << "two overlays at once";
                shown_step = i;
            }
        return shown_step;
    }
};

}  // namespace

TEST(TutorialText, counts_utf16_units_and_never_cuts_a_character_in_half) {
    struct Case {
        const char* text;
        int length;
        int units;
        const char* prefix;
    };
    const Case cases[] = {
        {"", 0, 3, ""},
        {"ab\ncd", 5, 3, "ab\n"},
        {"타워 뽑기", 5, 2, "타워"},
        {"a\xF0\x9F\x98\x80z", 4, 2, "a"},  // a character outside the basic plane is two units
        {"a\xF0\x9F\x98\x80z", 4, 3, "a\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         3, 2, "a\xFF"},             // a stray byte is one unit and stays
        {"\xE3\x80", 2, 1, "\xE3"},  // so is each byte of a cut sequence
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16_length(c.text), c.length) << c.text;
        EXPECT_EQ(utf16_prefix(c.text, c.units), c.prefix) << c.text;
    }
    EXPECT_EQ(utf16_length(tutorial::kStepTexts[0]), 40);
}

TEST_F(Tutorial, step_zero_types_in_forty_one_stages_and_is_complete_after_about_one_and_a_half_seconds) {
    start_quiet();
    // The step began in the first frame; a fine frame step from then on shows every stage. The
    // label still holds a text from before, which the empty first stage replaces.
    const std::string text(tutorial::kStepTexts[0]);
    tut()._FULL_TEXT->text = "before";
    std::vector<std::string> stages;
    std::string last = "before";
    double seconds_in = 0;
    bool locked_while_typing = true;
    while (!typed() && seconds_in < 5) {
        EXPECT_EQ(e.time_scale(), 1);
        locked_while_typing = locked_while_typing && !tut().step_buttons[0]->is_enabled;
        e.frame(0.005);
        seconds_in += 0.005;
        const std::string now = label("POPUP_TUTORIAL/PANEL/LABEL_TEXT");
        if (now != last) stages.push_back(last = now);
    }
    ASSERT_EQ(stages.size(), 41u);
    for (int n = 0; n <= 40; ++n) EXPECT_EQ(stages[n], utf16_prefix(text, n)) << n;
    EXPECT_NEAR(seconds_in, 0.5 + 0.025 * 41, 0.006);
    EXPECT_TRUE(locked_while_typing);
    // Then the game is frozen and the step's button takes the press.
    EXPECT_EQ(e.time_scale(), 0);
    EXPECT_TRUE(tut().step_buttons[0]->is_enabled);
    EXPECT_EQ(tut().shown_text(), text);
}

TEST_F(Tutorial, at_sixty_frames_a_second_the_typing_keeps_its_time) {
    start_quiet();
    int frame_count = 0;  // frames since the one that began the step
    while (!typed() && frame_count < 600) {
        frames(1);
        ++frame_count;
    }
    EXPECT_GE(frame_count / 60.0, 1.525 - 1e-6);
    EXPECT_LE(frame_count / 60.0, 1.525 + 1.0 / 60);
}

TEST_F(Tutorial, a_press_before_the_text_is_complete_neither_counts_nor_draws) {
    start_quiet();
    seconds(1);
    ASSERT_FALSE(typed());
    const int gold = o()._MONEY;
    EXPECT_FALSE(tap(step_button(0))) << "the step button is locked while its text types";
    tut().CTRL_STEP();  // a press that reached the handler anyway
    frames(1);
    EXPECT_EQ(tut()._TUTORIAL_STATE, 0);
    EXPECT_EQ(o()._MONEY, gold);
    EXPECT_EQ(shown_overlay(), 0);

    finish_step(0);
    EXPECT_EQ(tut()._TUTORIAL_STATE, 1);
    EXPECT_EQ(o()._MONEY, gold - 10) << "the step button draws as the draw button does";
    EXPECT_TRUE(shown("PARENT_LOG/CREATE_TOWER"));
}

TEST_F(Tutorial, two_presses_before_the_routine_looks_count_once_and_the_tutorial_keeps_moving) {
    start_quiet();
    for (int step = 0; step < 5; ++step) finish_step(step);
    ASSERT_TRUE(until_typed());
    ASSERT_EQ(tut()._TUTORIAL_STATE, 5);
    // Two taps delivered in the same frame, before the tutorial routine's next test.
    float x = 0, y = 0;
    app::ScriptRunner::screen_centre(e, *node(step_button(5), true), x, y);
    e.queue_tap({x, y});
    e.queue_tap({x, y});
    frames(1);
    EXPECT_EQ(tut()._TUTORIAL_STATE, 6);
    tut().CTRL_STEP();  // and a third straight after
    EXPECT_EQ(tut()._TUTORIAL_STATE, 6);
    frames(1);
    EXPECT_EQ(shown_overlay(), 6);
    for (int step = 6; step < tutorial::kLastStep; ++step) finish_step(step);
    EXPECT_EQ(tut()._TUTORIAL_STATE, tutorial::kLastStep);
    EXPECT_EQ(shown_overlay(), tutorial::kLastStep);
}

TEST_F(Tutorial, taps_all_over_the_screen_reach_only_its_buttons_and_count_at_most_one_step_a_frame) {
    start_quiet();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, 720), y(0, 1280);
    int last = 0;
    int frame = 0;
    for (; frame < 3000 && MNG_TUTORIAL::H(); ++frame) {
        for (int i = 0; i < 3; ++i) {
            const engine::Vec2 at{x(rng), y(rng)};
            const engine::Node* top = e.hit_test(at);
            ASSERT_TRUE(top && app::node_path(*top).rfind("UI_ROOT/POPUPS/POPUP_TUTORIAL/", 0) == 0)
                << "a tap reached " << (top ? app::node_path(*top) : "nothing");
            e.queue_tap(at);
        }
        frames(1);
        if (!MNG_TUTORIAL::H()) break;  // the last press changed the scene
        const int now = tut()._TUTORIAL_STATE;
        ASSERT_GE(now, last);
        ASSERT_LE(now, last + 1) << "frame " << frame;
        last = now;
        ASSERT_FALSE(shown("POPUP_PAUSE"));
    }
    // Enough of them land on the framed controls to take the tour to its end.
    EXPECT_EQ(last, tutorial::kLastStep);
    EXPECT_EQ(store->get_int("USER_TUTORIAL"), TUTORIAL::SAW);
    seconds(0.5);
    EXPECT_EQ(e.scene_name(), scenes::kLobbyScene);
}

TEST_F(Tutorial, the_nineteen_steps_show_their_overlays_in_order_while_no_round_begins) {
    // The control each step asks for: a press on it lands on the step's button.
    const std::map<int, std::string> controls = {
        {0, "HUD_BOTTOM/BUTTON_CREATE_TOWER"},
        {1, "BUTTON_MENU"},
        {2, "MENU_TOWER/3_LABEL_NORMAL/CELLS/2_SELL_0"},
        {3, "POPUP_TOWER/BUTTON_EQUIP"},
        {4, "MENU_TOWER/3_LABEL_NORMAL/CELLS/2_SELL_0"},
        {5, "POPUP_TOWER/BUTTON_MERGE"},
        {6, "2_ICON_UPGADE"},
        {7, "MENU_UPGRADE/3_LABEL_NORMAL"},
        {8, "2_ICON_SHOP"},
        {9, "2_ICON_ACHIEVEMENT"},
        {10, "BUTTON_BACK"},
        {11, "BUTTON_HEAL"},
        {13, "BUTTON_FEVER"},
    };
    start_quiet();
    EXPECT_TRUE(shown("POPUP_TUTORIAL"));
    EXPECT_EQ(o()._CURRENT_TIMER, tutorial::kHeldTimer);
    for (int step = 0; step < tutorial::kLastStep; ++step) {
        ASSERT_TRUE(until_typed()) << step;
        if (auto c = controls.find(step); c != controls.end()) {
            engine::Node* control = node(c->second);
            ASSERT_TRUE(control) << c->second;
            float x = 0, y = 0;
            app::ScriptRunner::screen_centre(e, *control, x, y);
            EXPECT_EQ(e.hit_test({x, y}), node(step_button(step), true))
                << "step " << step << " over " << c->second;
        }
        EXPECT_EQ(tut()._TUTORIAL_STATE, step);
        EXPECT_EQ(shown_overlay(), step);
        EXPECT_EQ(label("POPUP_TUTORIAL/PANEL/LABEL_TEXT"), tutorial::kStepTexts[step]) << step;
        EXPECT_EQ(shown("POPUP_TUTORIAL/PANEL/BUTTON_NEXT"), tutorial::answered_by_next(step)) << step;
        EXPECT_EQ(shown("POPUP_TUTORIAL/HP_HIGHLIGHT"), step == 11) << step;
        // The back key does nothing while the tutorial runs.
        const bool menu_open = menu().is_open();
        press_back();
        EXPECT_EQ(menu().is_open(), menu_open) << step;
        EXPECT_EQ(tut()._TUTORIAL_STATE, step);
        switch (step) {
            case 2:
                EXPECT_TRUE(menu().is_open());
                break;  // the menu button opened the tower page
            case 3: {   // the first slot shows the tower to equip
                EXPECT_TRUE(shown("POPUP_TOWER"));
                engine::Node* tower = o().SPRITE_EQUIP[0]->node().find("3_SPRITE");
                ASSERT_TRUE(tower && tower->active_self());
                EXPECT_EQ(tower->get<engine::Sprite>()->sprite_name, "0_FIREBALL");
                break;
            }
            case 7:
                EXPECT_TRUE(shown("MENU_UPGRADE"));
                break;
            case 11:
                EXPECT_FALSE(menu().is_open());
                break;  // the back button closed it
            default:
                break;
        }
        finish_step(step);
    }
    EXPECT_EQ(tut()._TUTORIAL_STATE, tutorial::kLastStep);
    EXPECT_FALSE(o()._ROUND_STARTED);
    EXPECT_GT(o()._CURRENT_TIMER, tutorial::kHeldTimer - 100);
}

// What each text says is so on the screen: the draw gives the tower the next steps show, equip
// fills the first slot, the merge of three (one of them equipped) makes a MAGIC tower, the upgrade
// and the heal spend gold, the heal step starts with a hurt base, the fever starts, the monster
// counter shows its info panels, the page buttons stand above the page, every frame lies inside
// the screen, and the held countdown reads "--:--".
TEST_F(Tutorial, every_step_does_what_its_text_says_and_frames_it_inside_the_screen) {
    start_quiet();
    TOWER_UPGRADE& upgrade = *TOWER_UPGRADE::H();
    auto fireballs_anywhere = [&] {
        int n = o().NORMAL_TOWER[0];
        for (const std::string& slot : tower().EQUIP_TOWER) n += slot == "0_FIREBALL";
        return n;
    };
    auto magic_towers = [&] {
        int n = 0;
        for (int32_t c : o().MAGIC_TOWER) n += c;
        return n;
    };
    engine::Node& popup_node = *node("POPUP_TUTORIAL");
    const engine::Affine2 to_screen = popup_node.world_matrix().inverse();
    for (int step = 0; step < tutorial::kLastStep; ++step) {
        ASSERT_TRUE(until_typed()) << step;
        SCOPED_TRACE("step " + std::to_string(step));
        // Every edge of every frame of the step lies on the 720 x 1280 screen.
        for (const auto& frame : node("POPUP_TUTORIAL/STEP_" + std::to_string(step))->children()) {
            if (frame->name().rfind("FRAME_", 0) != 0) continue;
            for (const auto& edge : frame->children()) {
                const auto* w = edge->get<engine::Widget>();
                const engine::Affine2 m = to_screen * edge->world_matrix();
                for (engine::Vec2 c : {w->rect_min(), w->rect_min() + w->size}) {
                    const engine::Vec2 p = m.apply(c);
                    EXPECT_GE(p.x, -360.5f) << frame->name();
                    EXPECT_LE(p.x, 360.5f) << frame->name();
                    EXPECT_GE(p.y, -640.5f) << frame->name();
                    EXPECT_LE(p.y, 640.5f) << frame->name();
                }
            }
        }
        EXPECT_FALSE(shown("HUD_TOP/LABEL_TIMER"));
        EXPECT_EQ(label("HUD_TOP/LABEL_TIMER_HELD"), "--:--");
        const int32_t gold = o()._MONEY;
        const float hp = tower()._HP;
        switch (step) {
            case 4:
                EXPECT_EQ(fireballs_anywhere(), LENGTH::QUANTITY_MERGE) << "the tour gave the copies";
                break;
            case 6:  // "상단": the page buttons stand above the page's content
                EXPECT_GT(node("2_ICON_UPGADE")->world_position().y,
                          node("MENU_TOWER/GOODS/BOX_GOLD")->world_position().y);
                break;
            case 7:
                EXPECT_GE(gold, upgrade._PRICE_NORMAL);
                break;
            case 11:
                EXPECT_LT(hp, tower()._HP_MAX / 2) << "체력이 별로 없네요";
                EXPECT_GT(gold, PRICE::HEAL);
                break;
            case 13:
                EXPECT_EQ(o()._FEVER_COUNT, BALANCE::FEVER_COUNT) << "피버 게이지가 가득 찼네요";
                break;
            case 15:
                EXPECT_TRUE(shown("PARENT_INFO/INFO_MONSTER_1"));
                EXPECT_TRUE(shown("PARENT_INFO/INFO_BOSS_1"));
                break;
            default:
                break;
        }
        const int32_t upgrade_price = upgrade._PRICE_NORMAL;
        finish_step(step);
        switch (step) {
            case 0:
                EXPECT_EQ(o().NORMAL_TOWER[0], 1) << "the draw gave the FIREBALL";
                EXPECT_EQ(o()._MONEY, gold - PRICE::TOWER);
                break;
            case 3:
                EXPECT_EQ(tower().EQUIP_TOWER[0], "0_FIREBALL");
                break;
            case 5:
                EXPECT_EQ(fireballs_anywhere(), 0);
                EXPECT_EQ(magic_towers(), 1) << "the merge made a MAGIC tower";
                break;
            case 7:
                EXPECT_EQ(upgrade._UPGRADE_NORMAL, 1);
                EXPECT_EQ(o()._MONEY, gold - upgrade_price);
                break;
            case 11:
                EXPECT_GE(tower()._HP, hp + BALANCE::HP_HEAL);
                EXPECT_EQ(o()._MONEY, gold - PRICE::HEAL);
                break;
            case 13:
                EXPECT_TRUE(o()._FEVER_STARTED);
                EXPECT_FALSE(o()._ROUND_STARTED) << "no round begins for it";
                break;
            default:
                break;
        }
    }
}

TEST_F(Tutorial, the_last_press_marks_it_seen_before_the_fade_and_the_next_battle_starts_without_it) {
    start_quiet();
    for (int step = 0; step < tutorial::kLastStep; ++step) finish_step(step);
    ASSERT_TRUE(until_typed());
    ASSERT_EQ(e.time_scale(), 0);
    ASSERT_TRUE(tap(step_button(tutorial::kLastStep)));
    EXPECT_EQ(store->get_int("USER_TUTORIAL"), TUTORIAL::SAW);
    EXPECT_EQ(e.time_scale(), 1);
    EXPECT_EQ(o()._GAME_PLAY, PAUSE::PLAY);
    EXPECT_EQ(e.scene_name(), scenes::kBattleScene);
    seconds(0.25);
    EXPECT_EQ(e.scene_name(), scenes::kLobbyScene);
    EXPECT_EQ(store->get_int("SAVED_GAME"), SAVED::NULL_) << "the tutorial's battle is not saved";

    load_and_start();
    seconds(2);
    EXPECT_FALSE(shown("POPUP_TUTORIAL"));
    EXPECT_EQ(e.time_scale(), 1);
    EXPECT_LT(o()._CURRENT_TIMER, tutorial::kHeldTimer);
}

TEST(TutorialScript,
     from_the_lobby_prompt_a_fresh_profile_plays_it_by_taps_and_replays_it_from_the_settings) {
    auto run = rimguard::tests::run_headless_script(rimguard::tests::script_in_dir("tutorial_by_taps.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    auto values = [&](const std::string& what) { return rimguard::tests::printed_values(run.lines, what); };
    std::vector<std::string> counts;
    for (int i = 0; i <= tutorial::kLastStep; ++i) counts.push_back(std::to_string(i));
    counts.push_back("0");  // the replay begins at step 0 again
    EXPECT_EQ(values("state MNG_TUTORIAL._TUTORIAL_STATE"), counts);
    EXPECT_EQ(values("profile USER_TUTORIAL"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(values("state MNG_DATA._GAME_MODE"), std::vector<std::string>{"100"});
    EXPECT_EQ(values("visible RESULT_TUTORIAL"), (std::vector<std::string>{"true", "false"}))
        << "seen, the tutorial is not offered again";
    EXPECT_EQ(values("visible POPUP_TUTORIAL/STEP_0"), std::vector<std::string>{"true"});
}
