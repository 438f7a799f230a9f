// The lobby's drawing of the profile, its back key, the rating request, the sound switch and the
// cloud buttons.
#include "core/number_text.h"
#include "lobby/lobby_fixture.h"
#include "platform/context.h"

using namespace rimguard;
using rimguard::testing::LobbyTest;

namespace {
// The sprite colours are compared with EXPECT_EQ, so these are written as the quotient 100 / 255
// and not as a rounded decimal.
constexpr engine::Color kAhead{1.0f, 100 / 255.0f, 100 / 255.0f, 1.0f};
constexpr engine::Color kReached{100 / 255.0f, 1.0f, 100 / 255.0f, 1.0f};
}  // namespace

// USER_LEVEL counts from 0 and the lobby shows it plus one, so milestone i is reached once
// level_index + 1 is at least 10 * (i + 1). Index 8 shows level 9 and reaches none; 9 shows 10 and
// reaches the first; 44 shows 45 and reaches four; 98 shows 99 and still lacks the tenth, which 99
// brings.
TEST_F(LobbyTest, milestones_turn_green_at_the_shown_levels_ten_to_one_hundred) {
    struct Case {
        int level_index;
        int reached;  // milestones 0 .. reached-1
    } cases[] = {{0, 0}, {8, 0}, {9, 1}, {44, 4}, {98, 9}, {99, 10}};
    for (const Case& c : cases) {
        set_key("USER_LEVEL", c.level_index);
        // Loading the scene again makes the lobby draw the new level from the profile.
        open_seen();
        for (int i = 0; i < kArchiveCount; ++i) {
            const std::string at = "ARCHIVE_" + std::to_string(i);
            const bool on = i < c.reached;
            EXPECT_EQ(label(at + "/LABEL_ARCHIVE_ENABLE"), on ? "적용" : "미적용")
                << c.level_index << " " << i;
            EXPECT_EQ(node(at)->get<engine::Sprite>()->color, on ? kReached : kAhead)
                << c.level_index << " " << i;
            EXPECT_EQ(label(at + "/LABEL_ARCHIVE"), std::to_string(10 * (i + 1)) + " 레벨 달성");
        }
    }
}

// The press is queued without its release, so the finger counts as down over the following frames.
// tap() would not do here, since the bonuses show only during the hold.
TEST_F(LobbyTest, holding_the_milestones_shows_their_bonuses_until_the_finger_lifts) {
    open_seen();
    float x = 0, y = 0;
    app::ScriptRunner::screen_centre(e, *node("ARCHIVE"), x, y);
    e.queue_press({x, y});
    frames(1);
    EXPECT_EQ(label("ARCHIVE_0/LABEL_ARCHIVE"), "게임 시작시 장착 슬롯 +2");
    EXPECT_EQ(label("ARCHIVE_5/LABEL_ARCHIVE"), "20 라운드 마다 레어 타워 지급");
    EXPECT_EQ(label("ARCHIVE_9/LABEL_ARCHIVE"), "50 라운드 마다 +10 다이아 지급");
    frames(1);  // the boards' layout follows in the next frame
    auto font = [&](int i) {
        return node("ARCHIVE_" + std::to_string(i) + "/LABEL_ARCHIVE")->get<engine::Label>();
    };
    for (int i = 0; i < 10; ++i) {  // one size for all ten, none shrunk to fit
        // Comparing with the first label pins no particular size: the layout may choose another
        // one as long as the ten agree.
        EXPECT_EQ(font(i)->font_size, font(0)->font_size) << i;
        EXPECT_FALSE(font(i)->shrink_to_fit) << i;
    }
    e.queue_release();
    frames(2);
    EXPECT_EQ(label("ARCHIVE_9/LABEL_ARCHIVE"), "100 레벨 달성");
    EXPECT_TRUE(shown("ARCHIVE_9/LABEL_ARCHIVE_ENABLE"));
}

TEST_F(LobbyTest, level_and_counters_are_drawn_and_the_last_level_reads_max_over_a_running_bar) {
    set_key("USER_LEVEL", 44);
    set_key("USER_EXP", 30);
    set_key("USER_TICKET", 2450);
    set_key("USER_DIAMOND", 1320);
    open_seen();
    EXPECT_EQ(label("LABEL_LEVEL"), "45");
    // The maximum is read from the running component, not written out, so a change of the balance
    // table does not break the test.
    EXPECT_EQ(label("LABEL_EXP"), "30 / " + rimguard::grouped(exp()._USER_MAX_EXP));
    EXPECT_EQ(label("LABEL_TICKET"), "2,450");
    EXPECT_EQ(label("LABEL_DIAMOND"), "1,320");

    // Index 99 is shown as level 100, the last one. The label stops counting there, but the bar
    // goes on filling from USER_EXP, here 7 over the maximum.
    set_key("USER_LEVEL", 99);
    set_key("USER_EXP", 7);
    open_seen();
    EXPECT_EQ(label("LABEL_LEVEL"), "100");
    EXPECT_EQ(label("LABEL_EXP"), "MAX");
    EXPECT_FLOAT_EQ(node("SPRITE_EXP_BAR")->get<engine::Sprite>()->fill_amount,
                    7.0f / static_cast<float>(exp()._USER_MAX_EXP));
}

TEST_F(LobbyTest, relics_show_gem_cover_experience_and_description_by_level) {
    // Relics 0 and 6 are at level 0, the others at 1 to 5. Levels 0 and 1 share the NORMAL gem, so
    // on the boards it is the cover that tells a relic not yet owned from one at level 1.
    set_relics({0, 1, 2, 3, 4, 5, 0, 3});
    set_key("RELIC_EXP_3", 12);
    open_seen();
    const char* gems[] = {"OBJECT_GEM_NORMAL", "OBJECT_GEM_NORMAL", "OBJECT_GEM_MAGIC",  "OBJECT_GEM_RARE",
                          "OBJECT_GEM_UNIQUE", "OBJECT_GEM_EPIC",   "OBJECT_GEM_NORMAL", "OBJECT_GEM_RARE"};
    for (int n = 0; n < 8; ++n) {
        const std::string board = "3_RELIC_BOARD_" + std::to_string(n);
        EXPECT_EQ(node(board + "/SPRITE_GEM")->get<engine::Sprite>()->sprite_name, gems[n]) << n;
        // active_self() reads the cover's own flag, so the answer does not depend on whether
        // anything above it is open.
        EXPECT_EQ(node(board + "/SPRITE_RELIC_COVER")->active_self(), n == 0 || n == 6) << n;
    }
    // The strip has no cover to tell the two apart: a relic at level 0 simply shows no gem there.
    for (int n : {0, 6}) EXPECT_FALSE(shown("RELIC_STRIP/RELIC_ICON_" + std::to_string(n) + "/GEM")) << n;
    EXPECT_EQ(node("RELIC_STRIP/RELIC_ICON_5/GEM")->get<engine::Sprite>()->sprite_name, "OBJECT_GEM_EPIC");
    EXPECT_EQ(label("3_RELIC_BOARD_3/LABEL_RELIC_EXP"), "12 / " + std::to_string(exp()._RELIC_MAX_EXP[3]));
    EXPECT_EQ(label("3_RELIC_BOARD_5/LABEL_RELIC_EXP"), "MAX");
    // The number in the description grows with the level and by a step of the relic's own: relic 3
    // at level 3 reads +30, relic 5 at level 5 reads +5, and relic 0 at level 0 still gets its
    // text, with +0%.
    EXPECT_EQ(label("3_RELIC_BOARD_0/LABEL_RELIC_NOTICE"), "총 데미지 증가 +0%");
    EXPECT_EQ(label("3_RELIC_BOARD_3/LABEL_RELIC_NOTICE"), "기본 체력 증가 +30");
    EXPECT_EQ(label("3_RELIC_BOARD_5/LABEL_RELIC_NOTICE"), "타워 보호막 추가 +5");
    EXPECT_EQ(label("3_RELIC_BOARD_7/LABEL_RELIC_NOTICE"), "시작시 골드 +30");
}

// [SECTION] the back key

TEST_F(LobbyTest, the_back_key_closes_the_first_open_thing_in_the_order_of_its_rules) {
    // Everything open at once; each press closes the next in the rule order.
    const std::vector<std::string> order = {
        "RESULT_START", "RESULT_NOT_YET", "RESULT_TUTORIAL", "RESULT_BUY",      "RESULT_SUCCESS",
        "RESULT_FAIL",  "RESULT_SAVE",    "RESULT_LOAD",     "RESULT_INTERNET", "POPUP_SHOP",
        "POPUP_RELIC",  "POPUP_ABILITY",  "POPUP_SETTING"};
    open_seen();
    for (const std::string& n : order) show(n);
    for (size_t i = 0; i < order.size(); ++i) {
        back();
        // After press i the entries 0 to i are closed and the later ones still open. After the
        // first press, for example, only RESULT_START is gone. A press that closed two things, or
        // the wrong one, fails here.
        for (size_t j = 0; j < order.size(); ++j)
            EXPECT_EQ(shown(order[j]), j > i) << "press " << i << ": " << order[j];
        // The quit confirmation is the last resort and must not open on a press that closed
        // something else.
        EXPECT_FALSE(shown("RESULT_QUIT"));
    }
    back();  // nothing left: the quit confirmation toggles
    EXPECT_TRUE(shown("RESULT_QUIT"));
    back();
    EXPECT_FALSE(shown("RESULT_QUIT"));
}

// Unlike the test above, this one opens the prompt through the shop's own button, so a real
// purchase is waiting for its answer when the back key comes.
TEST_F(LobbyTest, the_back_key_cancels_an_open_purchase_and_cannot_skip_a_relic_result) {
    online(true);
    set_key("USER_DIAMOND", 500);
    open_seen();
    ASSERT_TRUE(tap("BUTTON_SHOP"));
    ASSERT_TRUE(tap("SHOP_RELIC/4_PRODUCT_1"));
    ASSERT_TRUE(shown("RESULT_BUY"));
    back();
    // Further frames let whatever follows the cancel run its course before the balance is checked;
    // a late payment would show up as fewer than 500 diamonds.
    frames(2);
    EXPECT_EQ(shop()._BUY_STATE, SHOP::BUY_CANCEL);
    EXPECT_FALSE(shown("RESULT_BUY"));
    EXPECT_TRUE(shown("POPUP_SHOP"));  // one press, one rule
    EXPECT_EQ(key("USER_DIAMOND"), 500);

    // The back key is swallowed here: the relic result stays, and the shop behind it must not
    // close in its place.
    for (const char* result : {"RESULT_RELIC", "RESULT_RELIC_EFFECT"}) {
        show(result);
        back();
        EXPECT_TRUE(shown(result)) << result;
        EXPECT_TRUE(shown("POPUP_SHOP")) << result;
        // Hidden by hand because the back key does not do it; otherwise the first result would
        // still be open when the second is tried.
        show(result, false);
    }
}

// These three have no rule of their own, so the press falls through to the quit confirmation,
// which opens while they stay open.
TEST_F(LobbyTest, with_only_the_saved_game_prompt_the_rating_request_or_the_odds_open_back_reaches_quit) {
    for (const char* open_one : {"RESULT_SAVED", "RESULT_PLEASE", "POPUP_PERCENT"}) {
        // A fresh scene for each pass, so that the quit confirmation and the window of the pass
        // before are closed again.
        open_seen();
        show(open_one);
        back();
        EXPECT_TRUE(shown("RESULT_QUIT")) << open_one;
        EXPECT_TRUE(shown(open_one)) << open_one;
    }
}

TEST_F(LobbyTest, the_quit_confirmation_stays_on_cancel_and_ends_the_program_on_quit) {
    open_seen();
    back();
    ASSERT_TRUE(tap("RESULT_QUIT/BUTTON_CANCEL"));
    EXPECT_FALSE(shown("RESULT_QUIT"));
    // Quitting is a request the engine records; the test process goes on, so the flag can be read
    // after the tap.
    EXPECT_FALSE(e.quit_requested());
    back();
    ASSERT_TRUE(tap("RESULT_QUIT/BUTTON_QUIT"));
    EXPECT_TRUE(e.quit_requested());
}

// [SECTION] the rating request

TEST_F(LobbyTest, the_rating_request_comes_once_with_network_after_the_first_iron_clear) {
    // The steps share one profile and build on each other: the third leaves its mark in
    // USER_PLEASE, and that is why the fourth, with network and a further clear, shows nothing.
    struct Step {
        bool network;
        int iron_clears;
        bool shown;
    } steps[] = {
        {true, 0, false},   // never before the first IRON clear
        {false, 1, false},  // never without network
        {true, 1, true},    // the first lobby start with both
        {true, 2, false},   // never twice
    };
    for (const Step& s : steps) {
        // Network and clears are set before the scene opens because the lobby decides on the
        // request as it starts.
        online(s.network);
        set_key("CLEAR_IRON", s.iron_clears);
        open_seen();
        EXPECT_EQ(shown("RESULT_PLEASE"), s.shown) << s.network << " " << s.iron_clears;
    }
    // No button was tapped in these steps, so showing the request is enough to use it up.
    EXPECT_EQ(key("USER_PLEASE"), PLEASE::GOOD);
}

// The request closes on its button with or without network; only the store page depends on the
// connection.
TEST_F(LobbyTest, accepting_the_rating_request_opens_the_store_page_only_with_network) {
    platform::Settings s;
    s.set("store_page", "https://example.org/rimguard");
    platform::context().settings = s;
    online(true);
    set_key("CLEAR_IRON", 1);
    open_seen();
    ASSERT_TRUE(tap("RESULT_PLEASE/BUTTON_RATE"));
    EXPECT_FALSE(shown("RESULT_PLEASE"));
    // Comparing the whole list also proves that the page was opened just once.
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://example.org/rimguard"});

    online(false);
    // Shown by hand, because the lobby's start brings the request up only once per profile.
    show("RESULT_PLEASE");
    ASSERT_TRUE(tap("RESULT_PLEASE/BUTTON_RATE"));
    EXPECT_FALSE(shown("RESULT_PLEASE"));
    EXPECT_EQ(browser.opened.size(), 1u);
    // The settings belong to the process and the fixture does not reset them, so the test clears
    // the address it put there.
    platform::context().settings = {};
}

// [SECTION] sound, game services, cloud

TEST_F(LobbyTest, the_sound_switch_flips_the_master_volume_which_outlives_the_scene) {
    // The label starts at ON because the fixture's constructor set the master volume to 1.
    open_seen();
    EXPECT_EQ(label("LABEL_MUTE"), "사운드 ON");
    ASSERT_TRUE(tap("BUTTON_SETTING"));
    ASSERT_TRUE(tap("POPUP_SETTING/BUTTON_SOUND"));
    EXPECT_EQ(platform::audio().master_volume(), 0.0f);
    EXPECT_EQ(label("LABEL_MUTE"), "사운드 OFF");
    // Loading the scene anew must read the volume, not reset it: the label still says OFF, and the
    // next tap therefore turns the sound on instead of off.
    open_seen();  // back from a battle: the volume is the program's, not the scene's
    EXPECT_EQ(label("LABEL_MUTE"), "사운드 OFF");
    ASSERT_TRUE(tap("BUTTON_SETTING"));
    ASSERT_TRUE(tap("POPUP_SETTING/BUTTON_SOUND"));
    EXPECT_EQ(platform::audio().master_volume(), 1.0f);
}

TEST_F(LobbyTest, the_player_card_shows_the_signed_in_player_and_stays_plain_when_signed_out) {
    open_seen();
    // Signed out, the prefix stands alone with nothing after it.
    EXPECT_EQ(label("LABEL_ID"), "Client ID : ");
    EXPECT_EQ(label("LABEL_NAME"), "");
    frames(1);
    EXPECT_TRUE(shown("PLAYER_CARD/LABEL_GUEST")) << "the card says 게스트 where no name stands";
    games.id = "g1234";
    games.name = "KOVRAN";
    // The fields above were changed behind the lobby's back, so the redraw has to be asked for;
    // the scene is not reloaded.
    lobby().REFRESH_GPGS();
    frames(1);
    EXPECT_EQ(label("LABEL_ID"), "Client ID : g1234");
    EXPECT_EQ(label("LABEL_NAME"), "KOVRAN");
    EXPECT_FALSE(shown("PLAYER_CARD/LABEL_GUEST"));
    ASSERT_TRUE(tap("BUTTON_ACHIEVEMENT"));
    ASSERT_TRUE(tap("BUTTON_LEADERBOARD"));
    EXPECT_EQ(games.achievement_lists, 1);
    EXPECT_EQ(games.leaderboards, 1);
}

// Three stages in order: no backup set up, a backup but no network, then both. Only the last may
// reach the service, and the settings popup stays open throughout because the buttons are tapped
// on it.
TEST_F(LobbyTest, cloud_save_and_load_need_network_and_report_that_the_request_was_sent) {
    open_seen();
    ASSERT_TRUE(tap("BUTTON_SETTING"));
    // With no backup set up, online or not, they say so and send nothing.
    cloud.set_up = false;
    // Offline is tried as well to pin which check comes first: with neither backup nor network,
    // the missing backup is reported, not the missing connection.
    for (bool net : {false, true}) {
        online(net);
        for (const char* button : {"POPUP_SETTING/BUTTON_CLOUD_SAVE", "POPUP_SETTING/BUTTON_CLOUD_LOAD"}) {
            ASSERT_TRUE(tap(button));
            EXPECT_TRUE(shown("RESULT_NO_BACKUP")) << button;
            EXPECT_FALSE(shown("RESULT_SAVE") || shown("RESULT_LOAD")) << button;
            back();
            EXPECT_FALSE(shown("RESULT_NO_BACKUP")) << "the back key closes it";
        }
    }
    // Neither counter can go below zero, so a sum of 0 proves that both are untouched.
    EXPECT_EQ(cloud.uploads + cloud.restores, 0);
    cloud.set_up = true;
    online(false);
    for (const char* button : {"POPUP_SETTING/BUTTON_CLOUD_SAVE", "POPUP_SETTING/BUTTON_CLOUD_LOAD"}) {
        ASSERT_TRUE(tap(button));
        EXPECT_TRUE(shown("RESULT_INTERNET")) << button;
        // The notice is closed through its button before the next one is tapped on the popup
        // beneath.
        ASSERT_TRUE(tap("RESULT_INTERNET/BUTTON_OK"));
    }
    EXPECT_EQ(cloud.uploads + cloud.restores, 0);

    online(true);
    ASSERT_TRUE(tap("POPUP_SETTING/BUTTON_CLOUD_SAVE"));
    EXPECT_TRUE(shown("RESULT_SAVE"));
    EXPECT_EQ(cloud.uploads, 1);
    // The back key takes away only the save notice, leaving the settings popup for the load
    // button.
    back();
    ASSERT_TRUE(tap("POPUP_SETTING/BUTTON_CLOUD_LOAD"));
    EXPECT_TRUE(shown("RESULT_LOAD"));
    EXPECT_EQ(cloud.restores, 1);
}

TEST_F(LobbyTest, the_ticket_counter_opens_the_shop_on_its_ticket_page_and_the_shop_button_on_relics) {
    open_seen();
    for (const char* counter : {"ICON_TICKET", "TICKET_BOX"}) {  // the icon, or anywhere on the counter
        ASSERT_TRUE(tap(counter)) << counter;
        EXPECT_TRUE(shown("POPUP_SHOP")) << counter;
        EXPECT_TRUE(shown("SHOP_TICKET")) << counter;
        EXPECT_FALSE(shown("SHOP_RELIC")) << counter;
        // Closing the shop here makes the second counter open it afresh instead of finding it
        // already open.
        back();
        EXPECT_FALSE(shown("POPUP_SHOP")) << counter;
    }
    // The shop was last seen on its ticket page, so this also shows that the button does not
    // simply return to the page left before.
    ASSERT_TRUE(tap("BUTTON_SHOP"));
    EXPECT_TRUE(shown("SHOP_RELIC"));
    EXPECT_FALSE(shown("SHOP_TICKET"));
}

// The keys change under a running lobby, as a restore would change them, and no scene is loaded
// afterwards. What is checked touches several parts: level index 44 gives level 45 and milestone 3
// (level 40), CLEAR_UNRANKED takes the lock off 3_IRON, and relic 1 at level 3 gets the RARE gem.
TEST_F(LobbyTest, a_restore_applied_while_the_lobby_shows_redraws_it) {
    open_seen();
    set_key("USER_LEVEL", 44);
    set_key("USER_TICKET", 77);
    set_key("CLEAR_UNRANKED", 2);
    set_key("RELIC_LEVEL_1", 3);
    exp().SET_START();
    redraw_lobby();
    EXPECT_EQ(label("LABEL_LEVEL"), "45");
    EXPECT_EQ(label("LABEL_TICKET"), "77");
    EXPECT_EQ(label("ARCHIVE_3/LABEL_ARCHIVE_ENABLE"), "적용");
    EXPECT_FALSE(shown("3_IRON/MODE_LOCK"));
    EXPECT_EQ(node("3_RELIC_BOARD_1/SPRITE_GEM")->get<engine::Sprite>()->sprite_name, "OBJECT_GEM_RARE");
}

TEST_F(LobbyTest, the_back_key_is_left_to_a_services_screen_open_over_the_lobby) {
    open_seen();
    // A child under a node of this name is enough to stand for an open services screen.
    engine::Node* layer = e.scene_root().create_child("UI_SERVICES");
    layer->create_child("POPUP_LEADERBOARD");
    back();
    EXPECT_FALSE(shown("RESULT_QUIT"));
    // Removed at once, not at the end of a frame, so the next press already finds the lobby on
    // top.
    e.destroy_now(layer);
    back();
    EXPECT_TRUE(shown("RESULT_QUIT"));
}

// The damage numbers' switch on the settings popup: off at first, and the settings keep each tap.
TEST_F(LobbyTest, the_settings_switch_the_damage_numbers_on_and_off) {
    // Cleared at both ends: before, so that the switch starts from its default, and at the end, so
    // that later tests do not inherit the taps.
    platform::context().settings = {};
    open_seen();
    ASSERT_TRUE(tap("BUTTON_SETTING"));
    frames(1);
    EXPECT_EQ(label("POPUP_SETTING/BUTTON_DAMAGE_NUMBERS/LABEL"), "피해 숫자 OFF");
    // The value the setting must hold after each tap, kept as text: the first tap turns the
    // numbers on, the second off again.
    for (const char* expected : {"true", "false"}) {
        ASSERT_TRUE(tap("POPUP_SETTING/BUTTON_DAMAGE_NUMBERS"));
        frames(1);
        EXPECT_EQ(platform::settings().get("damage_numbers"), expected);
        EXPECT_EQ(label("POPUP_SETTING/BUTTON_DAMAGE_NUMBERS/LABEL"),
                  std::string(expected) == "true" ? "피해 숫자 ON" : "피해 숫자 OFF");
    }
    platform::context().settings = {};
}
