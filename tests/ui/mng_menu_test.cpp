// The side menu: opening and closing with the time scale, the page buttons by name, and the back
// key's rule (only after the tutorial; settings page opens and closes; other pages ignore it).
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/context.h"
#include "ui/ui_fixture.h"

using namespace rimguard;
using rimguard::testing::UiTest;

namespace {

// The index of a name is the page number that STATE_MENU holds, so the order must follow the
// UI::MENU_ values: MENU_SHOP at index 2 is the page that 2_ICON_SHOP chooses.
constexpr const char* kPages[] = {"MENU_TOWER", "MENU_UPGRADE", "MENU_SHOP", "MENU_MISSION", "MENU_SETTING"};

struct Menu : UiTest {
    // The page on show, or -1; fails when more than one is shown.
    int shown_page() {
        // The loop does not stop at the first page it finds, so a second one is noticed; the
        // failed expectation does not end the test, and the highest page shown is then returned.
        int page = -1;
        for (int i = 0; i < 5; ++i)
            if (shown(kPages[i])) {
                EXPECT_EQ(page, -1) << "two pages shown";
                page = i;
            }
        return page;
    }
};

}  // namespace

TEST_F(Menu, the_menu_button_opens_the_last_page_and_pauses_time_and_the_back_button_closes_it) {
    start_quiet();
    ASSERT_FALSE(shown("MENU_FRAME/BACKGROUND"));
    ASSERT_EQ(shown_page(), -1);
    // Set before the tap, so that the page found afterwards proves the menu button opens whatever
    // STATE_MENU names.
    menu().STATE_MENU = UI::MENU_SHOP;

    ASSERT_TRUE(tap("BUTTON_MENU"));
    EXPECT_TRUE(shown("MENU_FRAME/BACKGROUND"));
    EXPECT_TRUE(shown("BUTTON_BACK"));
    EXPECT_EQ(shown_page(), UI::MENU_SHOP);
    EXPECT_EQ(e.time_scale(), 0);
    EXPECT_EQ(o()._GAME_PLAY, PAUSE::PLAY);  // the menu pauses by the time scale alone
    EXPECT_FALSE(tap("BUTTON_HEAL"));        // the backdrop covers the battle screen

    // Two neons are lit by hand; finding them dark after the tap shows that closing the menu put
    // them out.
    o().NORMAL_NEON[2]->set_active(true);
    o().EPIC_NEON[5]->set_active(true);
    ASSERT_TRUE(tap("BUTTON_BACK"));
    EXPECT_FALSE(shown("MENU_FRAME/BACKGROUND"));
    EXPECT_FALSE(shown("BUTTON_BACK"));
    EXPECT_EQ(shown_page(), -1);
    EXPECT_FALSE(o().NORMAL_NEON[2]->active_self());
    EXPECT_FALSE(o().EPIC_NEON[5]->active_self());
    EXPECT_EQ(e.time_scale(), 1);
}

TEST_F(Menu, the_back_key_never_resumes_a_game_that_a_popup_paused) {
    // Without the tutorial marked as seen the back key does nothing, and no settings page would
    // open over the popup.
    set_key("USER_TUTORIAL", TUTORIAL::SAW);
    struct Case {
        const char* pauser;
        const char* popup;
        const char* close;  // the button that closes the pauser
    };
    const Case cases[] = {
        {"the gift box", "POPUP_REWARD", "POPUP_REWARD/3_CLOSE"},
    };
    for (const Case& c : cases) {
        start_quiet();
        const bool gift = std::string(c.popup) == "POPUP_REWARD";
        // The gift box has to be in the battle before it can be tapped, so INIT_BONUS comes first.
        if (gift) game().INIT_BONUS();
        ASSERT_TRUE(tap(gift ? "GIFTBOX" : "BUTTON_PAUSE")) << c.pauser;
        ASSERT_TRUE(shown(c.popup)) << c.pauser;
        const float timer = o()._CURRENT_TIMER;
        press_back();  // the settings page over the popup
        ASSERT_TRUE(shown("MENU_FRAME/BACKGROUND")) << c.pauser;
        press_back();  // and closed again
        ASSERT_FALSE(shown("MENU_FRAME/BACKGROUND")) << c.pauser;
        EXPECT_TRUE(shown(c.popup)) << c.pauser;
        // Closing the settings page must not set the time scale back to 1 by itself: the popup
        // underneath still holds the pause.
        EXPECT_EQ(e.time_scale(), 0) << c.pauser;
        // Frames go on while the time scale is 0, so a countdown that had wrongly resumed would
        // differ from the timer noted before the first press.
        seconds(3);
        EXPECT_EQ(o()._CURRENT_TIMER, timer) << c.pauser << ": the countdown ran behind the popup";
        if (gift) {
            EXPECT_TRUE(o().PARENT_BONUS->find("GIFTBOX"));
        }

        // The popup's own close button is what ends the pause: time scale and play state both
        // return here.
        ASSERT_TRUE(tap(c.close)) << c.pauser;
        EXPECT_EQ(e.time_scale(), 1) << c.pauser;
        EXPECT_EQ(o()._GAME_PLAY, PAUSE::PLAY) << c.pauser;
    }
}

TEST_F(Menu, the_back_key_over_the_pause_popup_resumes_as_its_resume_button_does) {
    set_key("USER_TUTORIAL", TUTORIAL::SAW);
    start_quiet();
    ASSERT_TRUE(tap("BUTTON_PAUSE"));
    ASSERT_TRUE(shown("POPUP_PAUSE"));
    // Here the key closes the popup and lifts its pause, unlike the gift box, over which it opens
    // the settings page.
    press_back();
    EXPECT_FALSE(shown("POPUP_PAUSE"));
    EXPECT_FALSE(shown("MENU_FRAME/BACKGROUND")) << "no settings page over it";
    EXPECT_EQ(o()._GAME_PLAY, PAUSE::PLAY);
    EXPECT_EQ(e.time_scale(), 1);
    press_back();  // with nothing open, the settings page as before
    EXPECT_TRUE(shown("MENU_SETTING"));
}

TEST_F(Menu, closing_the_menu_runs_time_again_when_nothing_else_paused_it) {
    start_quiet();
    // Two pauses overlap: the menu's and the one SET_PAUSE switches on and, at its second call,
    // off again. Lifting one must leave time at 0 while the other holds, so the scale returns to 1
    // with CLOSE_MENU.
    menu().OPEN_MENU();
    game().SET_PAUSE();  // no popup left open behind the menu can be resumed from here
    EXPECT_EQ(e.time_scale(), 0);
    game().SET_PAUSE();
    EXPECT_EQ(e.time_scale(), 0) << "the menu is still open";
    menu().CLOSE_MENU();
    EXPECT_EQ(e.time_scale(), 1);
}

TEST_F(Menu, the_page_buttons_choose_their_page_by_name_and_other_names_do_nothing) {
    start_quiet();
    // The button strings must match the node names of the layout letter for letter, 2_ICON_UPGADE
    // included, since the page is chosen by name.
    const struct {
        const char* button;
        int page;
    } cases[] = {{"2_ICON_TOWER", 0},
                 {"2_ICON_UPGADE", 1},
                 {"2_ICON_SHOP", 2},
                 {"2_ICON_ACHIEVEMENT", 3},
                 {"2_ICON_SETTING", 4}};
    menu().OPEN_MENU();
    for (const auto& c : cases) {
        ASSERT_TRUE(tap(c.button)) << c.button;
        EXPECT_EQ(menu().STATE_MENU, c.page) << c.button;
        EXPECT_EQ(shown_page(), c.page) << c.button;
    }
    menu().CLOSE_MENU();

    // The node is built outside the scene and handed over directly. STATE_MENU therefore stays at
    // the last page of the loop, 4, and the closed menu stays closed.
    engine::Node stray("2_ICON_UPGRADE");  // spelled right, which the game never calls it
    menu().CHANGE_MENU(stray);
    EXPECT_EQ(menu().STATE_MENU, UI::MENU_SETTING);
    EXPECT_FALSE(shown("MENU_FRAME/BACKGROUND"));
    EXPECT_EQ(e.time_scale(), 1);
}

TEST_F(Menu, the_back_key_does_nothing_before_the_tutorial_has_been_seen) {
    set_key("USER_TUTORIAL", TUTORIAL::NONE);
    start_quiet();
    // The expectations that follow are those of a battle nobody interrupted: no backdrop and time
    // at 1.
    press_back();
    EXPECT_FALSE(shown("MENU_FRAME/BACKGROUND"));
    EXPECT_EQ(e.time_scale(), 1);
}

TEST_F(Menu, pressed_twice_from_the_battle_the_back_key_opens_the_settings_page_and_closes_it) {
    set_key("USER_TUTORIAL", TUTORIAL::SAW);
    start_quiet();
    press_back();
    EXPECT_TRUE(shown("MENU_FRAME/BACKGROUND"));
    EXPECT_EQ(shown_page(), UI::MENU_SETTING);
    EXPECT_EQ(menu().STATE_MENU, UI::MENU_SETTING);
    EXPECT_EQ(e.time_scale(), 0);
    press_back();
    EXPECT_FALSE(shown("MENU_FRAME/BACKGROUND"));
    EXPECT_EQ(shown_page(), -1);
    EXPECT_EQ(e.time_scale(), 1);
}

TEST_F(Menu, the_back_key_leaves_every_other_open_page_alone) {
    set_key("USER_TUTORIAL", TUTORIAL::SAW);
    start_quiet();
    // The menu is not closed between rounds, so from the second page on OPEN_MENU also has to
    // replace the page on show; shown_page would report the old one if it stayed.
    for (int page : {UI::MENU_TOWER, UI::MENU_UPGRADE, UI::MENU_SHOP, UI::MENU_MISSION}) {
        menu().STATE_MENU = page;
        menu().OPEN_MENU();
        press_back();
        EXPECT_TRUE(shown("MENU_FRAME/BACKGROUND")) << page;
        EXPECT_EQ(shown_page(), page);
    }
}

TEST_F(Menu, the_settings_pages_sound_switch_flips_the_sound_and_both_switches_say_so) {
    auto audio = platform::make_memory_audio(1);
    // The context gets a bare pointer while the test owns the audio, which is why the pointer is
    // cleared at the end, before the local goes away.
    platform::context().audio = audio.get();
    start_quiet();
    menu().STATE_MENU = UI::MENU_SETTING;
    menu().OPEN_MENU();
    // The labels are read after a frame has run, here and after the tap.
    frames(1);
    EXPECT_EQ(label("MENU_SETTING/BUTTON_SOUND/LABEL"), "사운드 ON");
    ASSERT_TRUE(tap("MENU_SETTING/BUTTON_SOUND"));
    frames(1);
    EXPECT_EQ(audio->master_volume(), 0);
    EXPECT_EQ(label("MENU_SETTING/BUTTON_SOUND/LABEL"), "사운드 OFF");
    // The pause popup was not opened in this test, yet its switch has to carry the same text as
    // the one that was tapped.
    EXPECT_EQ(label("POPUP_PAUSE/BUTTON_SOUND/LABEL"), "사운드 OFF");
    platform::context().audio = nullptr;
}
