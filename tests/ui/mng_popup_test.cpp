// The popups: the notice queue (one at a time, in start order, standing still while the menu
// pauses time), the notices' texts, the round banner, and the equip-slot click by sprite name.
#include <gtest/gtest.h>

#include "combat/mng_tower.h"
#include "ui/ui_fixture.h"

using namespace rimguard;
using rimguard::testing::UiTest;

namespace {

struct Popups : UiTest {
    // The battle starts in the constructor, so popup(), menu() and the nodes can be used from the
    // first line of a test.
    Popups() { start_quiet(); }
    bool tower_notice() { return shown("POPUP_NOTICE_TOWER"); }
    bool gold_notice() { return shown("POPUP_NOTICE_GOLD"); }
    bool mission_notice() { return shown("POPUP_NOTICE_MISSION"); }
    // The three answers add up as 0 or 1, so a result of 1 means that exactly one notice is up,
    // whichever it is.
    int notices_shown() { return tower_notice() + gold_notice() + mission_notice(); }
};

}  // namespace

// [SECTION] the notice queue

TEST_F(Popups, a_mission_notice_waits_for_the_gold_notice_and_then_shows_its_full_three_seconds) {
    // run starts the notice's routine. The first one shows at once; one started while another is
    // up waits for its turn.
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_020"));
    EXPECT_TRUE(gold_notice());  // at once, nothing else showing
    run(popup().OPEN_POPUP_NOTICE_MISSION("MISSION_2"));
    EXPECT_FALSE(mission_notice());

    // At 60 frames a second a gold notice lasts 60 frames, a tower notice 120 and a mission notice
    // 180. Splitting the wait into 59 + 1 pins the very frame in which it ends.
    frames(59);
    EXPECT_TRUE(gold_notice());
    EXPECT_FALSE(mission_notice());
    frames(1);  // the gold notice's second is over: the waiting notice follows in the same frame
    EXPECT_FALSE(gold_notice());
    EXPECT_TRUE(mission_notice());
    EXPECT_EQ(label("POPUP_NOTICE_MISSION/LABEL_TITLE"), "타워를 8개나 쓸려고?");

    // The mission's 180 frames count from the frame it appeared in, not from when it was started:
    // the 60 frames spent waiting are not taken off.
    frames(179);
    EXPECT_TRUE(mission_notice());
    frames(1);
    EXPECT_EQ(notices_shown(), 0);
}

TEST_F(Popups, three_missions_at_once_are_announced_one_after_another_in_nine_seconds) {
    // All three start before any frame runs, so the first shows and the other two queue behind it.
    for (const char* tag : {"HIDDEN_0", "HIDDEN_3", "HIDDEN_7"}) run(popup().OPEN_POPUP_NOTICE_MISSION(tag));
    const char* expected[] = {"[FF0000][히든] [-]초급 타워 수집가", "[FF0000][히든] [-]중급 타워 수집가",
                              "[FF0000][히든] [-]운이 이렇게 없을수가.."};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notices_shown(), 1) << i;
        EXPECT_EQ(label("POPUP_NOTICE_MISSION/LABEL_TITLE"), expected[i]) << i;
        // The 180 frames end one notice and bring up the next in the same frame, so the next round
        // of the loop already reads the new title. Three rounds make 540 frames, the nine seconds.
        frames(180);
    }
    EXPECT_EQ(notices_shown(), 0);
}

TEST_F(Popups, the_waiting_notices_go_in_the_order_they_were_started_whatever_their_kind) {
    // One of each kind, the longest first: 180 frames for the mission, then 120 for the tower,
    // then 60 for the gold. A queue sorted by kind or length would show a different notice at one
    // of the checks.
    run(popup().OPEN_POPUP_NOTICE_MISSION("MISSION_0"));
    run(popup().OPEN_POPUP_NOTICE_TOWER("LEVEL_080", 4));
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_030"));
    frames(180);
    EXPECT_TRUE(tower_notice());
    EXPECT_EQ(notices_shown(), 1);
    frames(120);
    EXPECT_TRUE(gold_notice());
    EXPECT_EQ(notices_shown(), 1);
    frames(60);
    EXPECT_EQ(notices_shown(), 0);
}

TEST_F(Popups, with_the_menu_open_notices_run_out_in_real_time_in_place_of_the_page_title) {
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_050"));
    // Half of the gold notice's 60 frames pass in the battle; the other half, 1 + 29, pass behind
    // the open menu with the time scale at 0.
    frames(30);
    menu().OPEN_MENU();
    // This notice is both queued and shown while the menu is open, so its whole 180 frames run in
    // real time.
    run(popup().OPEN_POPUP_NOTICE_MISSION("MISSION_4"));
    frames(1);
    EXPECT_TRUE(gold_notice());
    EXPECT_FALSE(shown("MENU_FRAME/BACKGROUND/LABEL_TITLE")) << "the notice takes the title's place";
    frames(29);  // the rest of the gold notice's second, though game time stands still
    EXPECT_FALSE(gold_notice());
    EXPECT_TRUE(mission_notice());
    frames(179);
    EXPECT_TRUE(mission_notice());
    frames(1);
    EXPECT_FALSE(mission_notice());
    // The title is looked for one frame after the last notice has gone, with the menu still open
    // and time still stopped.
    frames(1);
    EXPECT_TRUE(shown("MENU_FRAME/BACKGROUND/LABEL_TITLE"));
    EXPECT_EQ(e.time_scale(), 0);
}

TEST_F(Popups, a_pause_without_the_menu_holds_a_shown_notice) {
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_050"));
    frames(30);
    // The time scale is 0 here as with the menu, but no menu is open, and then the notice's time
    // does stand still: 30 frames before the pause and 30 after it make up its 60, and the 20
    // seconds between do not count.
    game().SET_PAUSE();
    seconds(20);
    EXPECT_TRUE(gold_notice());
    game().SET_PAUSE();
    frames(30);
    EXPECT_FALSE(gold_notice());
}

TEST_F(Popups, the_game_speed_does_not_shorten_a_notice) {
    // The speed is set before the notice starts, and the notice still takes its 120 frames, 119 +
    // 1.
    o()._GAME_SPEED = SPEED::X4;
    run(popup().OPEN_POPUP_NOTICE_TOWER("LEVEL_060", 0));
    frames(119);
    EXPECT_TRUE(tower_notice());
    frames(1);
    EXPECT_FALSE(tower_notice());
}

// [SECTION] the notices' texts

TEST_F(Popups, each_notice_writes_its_picture_title_and_text) {
    // The level tag decides the grade of tower and the number, counted from 0, picks one within
    // it: 3 gives 2_WATERGUN for LEVEL_060, while LEVEL_080 draws from the 3_ pictures.
    run(popup().OPEN_POPUP_NOTICE_TOWER("LEVEL_060", 3));
    EXPECT_EQ(node("POPUP_NOTICE_TOWER/PICTURE")->get<engine::Sprite>()->sprite_name, "2_WATERGUN");
    EXPECT_EQ(label("POPUP_NOTICE_TOWER/LABEL_TITLE"), "60 레벨 특성 보상");
    EXPECT_EQ(label("POPUP_NOTICE_TOWER/LABEL_TEXT"), "[D527B7]물총 타워[-] 획득!");
    // A notice is run out before the next one starts; otherwise the next would wait in the queue
    // and the labels would still hold the earlier texts.
    frames(120);

    run(popup().OPEN_POPUP_NOTICE_TOWER("LEVEL_080", 5));
    EXPECT_EQ(node("POPUP_NOTICE_TOWER/PICTURE")->get<engine::Sprite>()->sprite_name, "3_MUSHROOMBOMB");
    EXPECT_EQ(label("POPUP_NOTICE_TOWER/LABEL_TEXT"), "[FFC60B]버섯폭탄 타워[-] 획득!");
    frames(120);

    // The tag's prefix sets the wording: MISSION_ gives a bare title, HIDDEN_ puts a red mark
    // before it, and BOSS_ announces a mission whose gold is still to be earned.
    const struct {
        const char* tag;
        const char* title;
        const char* text;
    } missions[] = {
        {"MISSION_0", "타워 모아 태산!", "[FFC60B]50 골드 [-]획득!"},
        {"HIDDEN_7", "[FF0000][히든] [-]운이 이렇게 없을수가..", "[FFC60B]500 골드 [-]획득!"},
        {"BOSS_3", "[00FFFF][미션] [-]보스를 죽여라!", "완료 시 [FFC60B]140 골드 [-]보상!"},
    };
    for (const auto& m : missions) {
        run(popup().OPEN_POPUP_NOTICE_MISSION(m.tag));
        EXPECT_EQ(label("POPUP_NOTICE_MISSION/LABEL_TITLE"), m.title) << m.tag;
        EXPECT_EQ(label("POPUP_NOTICE_MISSION/LABEL_TEXT"), m.text) << m.tag;
        frames(180);
    }

    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_070"));
    EXPECT_EQ(label("POPUP_NOTICE_GOLD/LABEL_TITLE"), "70 레벨 특성 보상");
    EXPECT_EQ(label("POPUP_NOTICE_GOLD/LABEL_TEXT"), "[FFC60B]5 골드 [-]획득!");
}

TEST_F(Popups, an_unknown_tag_shows_the_old_texts_for_the_full_time) {
    // A known tag goes first so that the labels hold texts that can be recognised when the unknown
    // one leaves them as they are.
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_020"));
    frames(60);
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_999"));
    EXPECT_TRUE(gold_notice());
    EXPECT_EQ(label("POPUP_NOTICE_GOLD/LABEL_TITLE"), "20 레벨 특성 보상");
    // The unknown tag neither ends the notice early nor blocks the queue: it takes the usual 60
    // frames, and the tower notice below can show at once.
    frames(60);
    EXPECT_FALSE(gold_notice());

    // The numbers run from 0 to 5, so 6 is just past the end; the picture then gets the name NULL
    // and the notice still lasts its 120 frames.
    run(popup().OPEN_POPUP_NOTICE_TOWER("LEVEL_060", 6));  // no seventh RARE tower
    EXPECT_TRUE(tower_notice());
    EXPECT_EQ(node("POPUP_NOTICE_TOWER/PICTURE")->get<engine::Sprite>()->sprite_name, "NULL");
    frames(120);
    EXPECT_FALSE(tower_notice());
}

// A layout that orders a notice's or the banner's parts differently still gets every text where
// it belongs: the writers find the parts through the popups' views, not by position.
TEST_F(Popups, the_notices_and_the_round_banner_write_their_parts_whatever_order_the_layout_gives_them) {
    for (const char* name :
         {"POPUP_NOTICE_TOWER", "POPUP_NOTICE_GOLD", "POPUP_NOTICE_MISSION", "POPUP_ROUND"}) {
        engine::Node* popup = node(name);
        ASSERT_NE(popup, nullptr) << name;
        const size_t count = popup->child_count();
        // Moving the last child to place i, for i from 0 up, reverses the order: A B C becomes C A
        // B, then C B A, and the last step leaves A where it is.
        for (size_t i = 0; i < count; ++i) popup->child(count - 1)->set_sibling_index(static_cast<int>(i));
        // Makes sure the order really changed: the part now in front is the one the layout puts
        // last. Without this the checks below could pass on an untouched popup.
        EXPECT_EQ(popup->child(0)->name(), std::string(name) == "POPUP_ROUND" ? "BLITZ" : "LABEL_TEXT")
            << name;
    }
    run(popup().OPEN_POPUP_NOTICE_TOWER("LEVEL_060", 3));
    EXPECT_EQ(node("POPUP_NOTICE_TOWER/PICTURE")->get<engine::Sprite>()->sprite_name, "2_WATERGUN");
    EXPECT_EQ(label("POPUP_NOTICE_TOWER/LABEL_TITLE"), "60 레벨 특성 보상");
    EXPECT_EQ(label("POPUP_NOTICE_TOWER/LABEL_TEXT"), "[D527B7]물총 타워[-] 획득!");
    frames(120);
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_070"));
    EXPECT_EQ(label("POPUP_NOTICE_GOLD/LABEL_TITLE"), "70 레벨 특성 보상");
    frames(60);
    run(popup().OPEN_POPUP_NOTICE_MISSION("MISSION_0"));
    EXPECT_EQ(label("POPUP_NOTICE_MISSION/LABEL_TITLE"), "타워 모아 태산!");
    EXPECT_EQ(label("POPUP_NOTICE_MISSION/LABEL_TEXT"), "[FFC60B]50 골드 [-]획득!");

    // _ROUND counts from 0 and the banner from 1, so 4 is shown as 5.
    o()._ROUND = 4;
    popup().OPEN_POPUP_ROUND();
    EXPECT_EQ(label("POPUP_ROUND/LABEL_ROUND"), "5 라운드");
}

// [SECTION] the round banner

TEST_F(Popups, the_round_banner_shows_the_round_number_for_one_second_of_game_time) {
    o()._ROUND = 12;
    popup().OPEN_POPUP_ROUND();
    EXPECT_TRUE(shown("POPUP_ROUND"));
    EXPECT_EQ(label("POPUP_ROUND/LABEL_ROUND"), "13 라운드");
    // The banner keeps game time, unlike the notices, which run on behind the menu. The five
    // seconds with the menu open do not count, and its 60 frames, 59 + 1, all pass after the menu
    // has closed.
    menu().OPEN_MENU();
    seconds(5);
    EXPECT_TRUE(shown("POPUP_ROUND"));
    menu().CLOSE_MENU();
    frames(59);
    EXPECT_TRUE(shown("POPUP_ROUND"));
    frames(1);
    EXPECT_FALSE(shown("POPUP_ROUND"));
}

// [SECTION] the equip-slot click

TEST_F(Popups, a_locked_slot_opens_the_purchase_popup_with_the_price_and_no_warning) {
    menu().OPEN_MENU();
    o()._PRICE_EQUIP = 30;
    // The warning is switched on by hand, as if left from an earlier visit, so that its absence
    // shows that opening the popup clears it.
    node("POPUP_EQUIP/6_WARNING")->set_active(true);
    ASSERT_TRUE(tap("EQUIP_SLOTS/2_SELL_4"));
    EXPECT_TRUE(shown("POPUP_EQUIP"));
    EXPECT_FALSE(shown("POPUP_EQUIP/6_WARNING"));
    EXPECT_EQ(label("POPUP_EQUIP/LABEL_EQUIP_PRICE"), "30");
    ASSERT_TRUE(tap("POPUP_EQUIP/BUTTON_CLOSE"));
    EXPECT_FALSE(shown("POPUP_EQUIP"));
}

TEST_F(Popups, an_open_slot_picks_itself_and_opens_the_change_popup_when_full_the_select_popup_when_empty) {
    menu().OPEN_MENU();
    // Slot 0 is filled by hand: an active 3_SPRITE child carrying a tower's sprite name makes it
    // count as full, and that name, 0_BOMB, is where the popup's tower name comes from.
    engine::Node* full = node("EQUIP_SLOTS/2_SELL_0/3_SPRITE");
    full->get<engine::Sprite>()->sprite_name = "0_BOMB";
    full->set_active(true);

    ASSERT_TRUE(tap("EQUIP_SLOTS/2_SELL_0"));
    EXPECT_EQ(menu().STATE_EQUIP, 0);
    EXPECT_TRUE(shown("POPUP_CHANGE"));
    EXPECT_FALSE(shown("POPUP_SELECT"));
    EXPECT_EQ(label("POPUP_CHANGE/LABEL_NAME"), "폭탄 타워");
    ASSERT_TRUE(tap("POPUP_CHANGE/BUTTON_CLOSE"));

    // Slot 1 is left as the battle started it, without a tower, so the same tap leads to the
    // select popup instead.
    ASSERT_TRUE(tap("EQUIP_SLOTS/2_SELL_1"));
    EXPECT_EQ(menu().STATE_EQUIP, 1);
    EXPECT_TRUE(popup().IS_POPUP_SELECT());
    EXPECT_TRUE(shown("POPUP_SELECT_BACK"));
    EXPECT_FALSE(shown("POPUP_CHANGE"));
    EXPECT_TRUE(tap("3_LABEL_NORMAL/CELLS/2_SELL_0"));  // the inventory stays open to taps
}

TEST_F(Popups, cancelling_the_select_popup_hides_its_backdrop_too) {
    popup().OPEN_POPUP_SELECT();
    ASSERT_TRUE(tap("POPUP_SELECT/BUTTON_CLOSE"));
    EXPECT_FALSE(shown("POPUP_SELECT"));
    EXPECT_FALSE(shown("POPUP_SELECT_BACK"));
}

TEST_F(Popups, a_slot_with_any_other_sprite_name_does_nothing) {
    // 5 is not the slot used below, number 3, so a click that wrongly picked the slot would change
    // it.
    menu().STATE_EQUIP = 5;
    engine::Sprite* slot = o().SPRITE_EQUIP[3].get();
    // The slot's own sprite name decides what a click does. 0_BOMB is a tower's name, but here it
    // stands on the slot itself and not on its 3_SPRITE child, so it counts as unknown like the
    // rest.
    for (const char* name : {"NULL", "sell_equip", "", "0_BOMB"}) {
        slot->sprite_name = name;
        popup().OPEN_POPUP_EQUIP(slot->node());
        EXPECT_EQ(menu().STATE_EQUIP, 5) << name;
        for (const char* p :
             {"POPUP_EQUIP", "POPUP_CHANGE", "POPUP_SELECT", "POPUP_SELECT_BACK", "POPUP_TOWER"})
            EXPECT_FALSE(shown(p)) << name << " " << p;
    }
    // The node is named like a slot, yet that is not enough: without a sprite there is no name to
    // go by, and the click must end there without touching STATE_EQUIP.
    engine::Node bare("2_SELL_3");  // no sprite at all
    popup().OPEN_POPUP_EQUIP(bare);
    EXPECT_EQ(menu().STATE_EQUIP, 5);
}

// The base can fall in the very frame a tap opens the menu: the result closes the menu, or it
// would wait for game time for ever behind its own cover.
TEST_F(Popups, a_base_that_falls_as_the_menu_opens_still_gets_its_result) {
    menu().OPEN_MENU();
    MNG_TOWER& base = *MNG_TOWER::H();
    // The hit points are set to 0 directly and SET_TOWER_HP acts on them. No frame runs before the
    // next two checks, so the menu must close and time restart within that call.
    base._HP = 0;
    base.SET_TOWER_HP();
    EXPECT_FALSE(menu().is_open());
    EXPECT_EQ(e.time_scale(), 1.0f);
    // The result needs running game time to appear; with the time scale left at 0 these eight
    // seconds would pass without it.
    seconds(8);
    EXPECT_TRUE(shown("POPUP_RESULT/3_HOME"));
}
