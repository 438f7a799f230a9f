// Mode selection and battle start: the locks, the start panel, the tutorial prompt and the
// saved-game prompt.
#include "lobby/lobby_fixture.h"

using namespace rimguard;
using rimguard::testing::LobbyTest;

namespace {
// The monster hit points of each mode, in percent: what a tap on its button sets for the battle.
const int kModeValues[] = {100, 150, 200, 300, 500, 750, 1000, 2000, 3000};
// The three tables share one index: entry i of kModeValues, kModeButtons and kClearKeys belongs to
// the same mode, in unlocking order. The strings are looked up as they stand, "3_UNRANKD"
// included, so a spelling changed here alone would find no button.
const char* kModeButtons[] = {"3_UNRANKD",  "3_IRON",    "3_BRONZE", "3_SILVER",    "3_GOLD",
                              "3_PLATINUM", "3_DIAMOND", "3_MASTER", "3_CHALLENGER"};
// A clear count under entry i opens mode i + 1. The last entry has no mode after it.
const char* kClearKeys[] = {"CLEAR_UNRANKED", "CLEAR_IRON",   "CLEAR_BRONZE",
                            "CLEAR_SILVER",   "CLEAR_GOLD",   "CLEAR_PLATINUM",
                            "CLEAR_DIAMOND",  "CLEAR_MASTER", "CLEAR_CHALLENGER"};
}  // namespace

// Nine taps per row check four things together: the lock on the button, the start panel, the
// locked notice and the mode stored for the battle.
TEST_F(LobbyTest, a_mode_opens_only_once_the_mode_before_it_has_been_cleared_whatever_the_level) {
    struct Case {
        std::vector<int> clears;  // clear counts from UNRANKED on
        int level_index;
        // Character i is '1' when mode i must be open. For clears {3, 0, 1} the string is
        // "110100000": IRON opens from the 3 UNRANKED clears, BRONZE stays shut on 0 IRON clears,
        // and SILVER opens from the 1 BRONZE clear.
        const char* open;  // per mode, UNRANKED first
    } cases[] = {
        {{}, 0, "100000000"},
        {{}, 99, "100000000"},
        {{1}, 0, "110000000"},
        {{3, 0, 1}, 99, "110100000"},  // each mode asks only for the clear of the one before it
        {{1, 1}, 0, "111000000"},
        {{1, 1, 1, 1, 1, 1, 1, 1}, 0, "111111111"},
    };
    for (const Case& c : cases) {
        // Modes past the end of the row's list get an explicit 0. Without it the BRONZE clear of
        // row {3, 0, 1} would still be stored when row {1, 1} runs, and SILVER would be open
        // there.
        for (int i = 0; i < 9; ++i)
            set_key(kClearKeys[i], i < static_cast<int>(c.clears.size()) ? c.clears[i] : 0);
        set_key("USER_LEVEL", c.level_index);
        open_seen();
        for (int i = 0; i < 9; ++i) {
            const bool open = c.open[i] == '1';
            SCOPED_TRACE(std::string(kModeButtons[i]) + " level " + std::to_string(c.level_index));
            EXPECT_EQ(shown(std::string(kModeButtons[i]) + "/MODE_LOCK"), !open);
            // No mode has the value 0, so an open mode that fails to store its value shows up, and
            // so does a locked one that stores it anyway.
            data->_GAME_MODE = 0;
            ASSERT_TRUE(tap(kModeButtons[i]));
            EXPECT_EQ(shown("RESULT_START"), open);
            EXPECT_EQ(shown("RESULT_NOT_YET"), !open);
            EXPECT_EQ(data->_GAME_MODE, open ? kModeValues[i] : 0);
            // Both are hidden by hand because a leftover from this tap would be taken for the
            // result of the next one; the notice alone would stay up for two seconds.
            show("RESULT_START", false);
            show("RESULT_NOT_YET", false);
        }
    }
}

// An accepted choice comes first, so that there is a stored mode which the refused tap on BRONZE
// could wrongly replace.
TEST_F(LobbyTest, the_locked_notice_goes_after_two_seconds_and_the_mode_chosen_before_stays) {
    open_seen();
    ASSERT_TRUE(tap("3_UNRANKD"));
    ASSERT_TRUE(tap("RESULT_START/BUTTON_CLOSE"));
    ASSERT_TRUE(tap("3_BRONZE"));
    EXPECT_TRUE(shown("RESULT_NOT_YET"));
    EXPECT_FALSE(shown("RESULT_START"));
    EXPECT_EQ(data->_GAME_MODE, BALANCE::MODE_UNRANKED);
    // The two waits bracket the two seconds: the notice is still up at 1.9 s and gone at 1.9 + 0.2
    // = 2.1 s.
    seconds(1.9);
    EXPECT_TRUE(shown("RESULT_NOT_YET"));
    seconds(0.2);
    EXPECT_FALSE(shown("RESULT_NOT_YET"));
}

TEST_F(LobbyTest, the_start_panel_shows_the_modes_difficulty_clears_best_damage_and_the_offline_marker) {
    // One clear everywhere opens the nine modes. MASTER then gets 4, a count no other mode has, so
    // the clear label proves that it reads the chosen mode's own key.
    for (const char* key_name : kClearKeys) set_key(key_name, 1);
    set_key("CLEAR_MASTER", 4);
    set_key("USER_DAMAGE", 4815162);
    open_seen();
    ASSERT_TRUE(tap("3_MASTER"));
    EXPECT_EQ(label("RESULT_START/LABEL_DIFFICULTY"), "(난이도 : 마스터 - 몬스터 체력 2000%)");
    EXPECT_EQ(label("RESULT_START/LABEL_CLEAR"), "4 회");
    EXPECT_EQ(label("RESULT_START/LABEL_DAMAGE"), "4,815,162");
    EXPECT_TRUE(shown("RESULT_START/OFFLINE"));
    // The network comes back while the panel is up. The marker is checked after closing the panel
    // and choosing another mode, so what is tested is the state at the next showing.
    online(true);
    ASSERT_TRUE(tap("RESULT_START/BUTTON_CLOSE"));
    ASSERT_TRUE(tap("3_IRON"));
    EXPECT_EQ(label("RESULT_START/LABEL_DIFFICULTY"), "(난이도 : 아이언 - 몬스터 체력 150%)");
    EXPECT_FALSE(shown("RESULT_START/OFFLINE"));
    EXPECT_EQ(data->_GAME_MODE, BALANCE::MODE_IRON);
}

// Different rounds are stored for UNRANKED and IRON, so a label left over from the mode chosen
// before cannot pass. BRONZE has no stored round and must show "-" and not a zero.
TEST_F(LobbyTest, the_start_panel_shows_the_best_round_the_chosen_mode_reached) {
    set_key("CLEAR_UNRANKED", 1);
    set_key("BEST_ROUND_UNRANKED", 50);
    set_key("BEST_ROUND_IRON", 35);
    open_seen();
    ASSERT_TRUE(tap("3_IRON"));
    EXPECT_EQ(label("RESULT_START/LABEL_BEST_ROUND"), "35 라운드");
    ASSERT_TRUE(tap("RESULT_START/BUTTON_CLOSE"));
    ASSERT_TRUE(tap("3_UNRANKD"));
    EXPECT_EQ(label("RESULT_START/LABEL_BEST_ROUND"), "50 라운드");
    ASSERT_TRUE(tap("RESULT_START/BUTTON_CLOSE"));
    set_key("CLEAR_IRON", 1);
    open_seen();
    ASSERT_TRUE(tap("3_BRONZE"));
    EXPECT_EQ(label("RESULT_START/LABEL_BEST_ROUND"), "-") << "no battle there yet";
}

TEST_F(LobbyTest, the_start_button_loads_the_battle_behind_a_quarter_second_fade_in_the_chosen_mode) {
    set_key("CLEAR_UNRANKED", 1);
    open_seen();
    ASSERT_TRUE(tap("3_IRON"));
    ASSERT_TRUE(tap("RESULT_START/BUTTON_START"));
    EXPECT_TRUE(e.fading());
    // At 0.2 s the lobby is still the current scene, and at 0.2 + 0.1 = 0.3 s the battle is: the
    // change falls between the two, around the quarter second.
    seconds(0.2);
    EXPECT_EQ(e.scene_name(), scenes::kLobbyScene);
    seconds(0.1);
    EXPECT_EQ(e.scene_name(), scenes::kBattleScene);
    EXPECT_EQ(data->_GAME_MODE, BALANCE::MODE_IRON);
}

// [SECTION] the tutorial prompt

TEST_F(LobbyTest, declining_the_tutorial_is_for_good_and_replaying_it_starts_an_unranked_tutorial_battle) {
    // Plain open() leaves the tutorial question to be asked; the tests that want it out of the way
    // use open_seen().
    open();
    ASSERT_TRUE(shown("RESULT_TUTORIAL"));
    ASSERT_TRUE(tap("RESULT_TUTORIAL/5_CANCEL"));
    EXPECT_FALSE(shown("RESULT_TUTORIAL"));
    EXPECT_EQ(key("USER_TUTORIAL"), TUTORIAL::SAW);
    open();
    EXPECT_FALSE(shown("RESULT_TUTORIAL"));

    set_key("CLEAR_UNRANKED", 2);
    // IRON is chosen first so that the stored mode is not UNRANKED already. Otherwise the later
    // check on _GAME_MODE would pass even if the replay did not set it.
    ASSERT_TRUE(tap("3_IRON"));
    ASSERT_TRUE(tap("RESULT_START/BUTTON_CLOSE"));
    ASSERT_TRUE(tap("BUTTON_SETTING"));
    ASSERT_TRUE(tap("POPUP_SETTING/1_TUTORIAL"));
    EXPECT_EQ(key("USER_TUTORIAL"), TUTORIAL::NONE);
    EXPECT_EQ(data->_GAME_MODE, BALANCE::MODE_UNRANKED);
    seconds(0.6);
    EXPECT_EQ(e.scene_name(), scenes::kBattleScene);
}

TEST_F(LobbyTest, accepting_the_tutorial_prompt_starts_the_tutorial_battle) {
    open();
    ASSERT_TRUE(tap("RESULT_TUTORIAL/5_OK"));
    // Accepting leaves NONE stored, while declining stores SAW.
    EXPECT_EQ(key("USER_TUTORIAL"), TUTORIAL::NONE);
    EXPECT_EQ(data->_GAME_MODE, BALANCE::MODE_UNRANKED);
    seconds(0.6);
    EXPECT_EQ(e.scene_name(), scenes::kBattleScene);
}

// [SECTION] the saved-game prompt

TEST_F(LobbyTest, the_saved_game_prompt_keeps_or_discards_and_either_answer_closes_it) {
    struct Case {
        const char* button;
        int saved_after;
    } cases[] = {{"RESULT_SAVED/5_KEEP", SAVED::SAVED}, {"RESULT_SAVED/5_CANCEL", SAVED::NULL_}};
    for (const Case& c : cases) {
        // The key is written again for each row, since the answer given in a row may change it:
        // 5_CANCEL leaves NULL_ behind.
        set_key("SAVED_GAME", SAVED::SAVED);
        open_seen();
        ASSERT_TRUE(shown("RESULT_SAVED")) << c.button;
        ASSERT_TRUE(tap(c.button));
        EXPECT_FALSE(shown("RESULT_SAVED")) << c.button;
        EXPECT_EQ(key("SAVED_GAME"), c.saved_after) << c.button;
    }
    set_key("SAVED_GAME", SAVED::NULL_);
    open_seen();
    EXPECT_FALSE(shown("RESULT_SAVED"));
}

// The start button has to bring the hidden question back instead of starting the fade. Answering
// it does not start the battle by itself, so the button is tapped a second time.
TEST_F(LobbyTest, no_battle_starts_while_the_saved_game_question_is_unanswered) {
    set_key("SAVED_GAME", SAVED::SAVED);
    open_seen();
    ASSERT_TRUE(shown("RESULT_SAVED"));
    lobby().CHANGE_SCENE(*node("3_UNRANKD"));  // a mode choice hides the prompt without answering it
    frames(1);
    EXPECT_FALSE(shown("RESULT_SAVED"));
    ASSERT_TRUE(tap("RESULT_START/BUTTON_START"));
    EXPECT_TRUE(shown("RESULT_SAVED"));
    EXPECT_FALSE(e.fading());
    ASSERT_TRUE(tap("RESULT_SAVED/5_CANCEL"));
    ASSERT_TRUE(tap("RESULT_START/BUTTON_START"));
    EXPECT_TRUE(e.fading());
    seconds(0.6);
    EXPECT_EQ(e.scene_name(), scenes::kBattleScene);
    EXPECT_EQ(key("SAVED_GAME"), SAVED::NULL_);
}

TEST_F(LobbyTest, with_a_saved_game_and_the_tutorial_both_asked_the_saved_game_is_answered_first) {
    set_key("SAVED_GAME", SAVED::SAVED);
    open();
    ASSERT_TRUE(shown("RESULT_SAVED"));
    // The tutorial question waits unseen rather than under the saved-game one: the back key then
    // answers what is on show (the quit confirmation comes over it) and hides nothing unseen.
    EXPECT_FALSE(shown("RESULT_TUTORIAL"));
    back();
    EXPECT_TRUE(shown("RESULT_QUIT"));
    EXPECT_TRUE(shown("RESULT_SAVED"));
    // This second press deals with the quit confirmation, so that the saved-game button under it
    // can be tapped.
    back();
    ASSERT_TRUE(tap("RESULT_SAVED/5_CANCEL"));
    EXPECT_TRUE(shown("RESULT_TUTORIAL")) << "asked once the saved game is answered";
    ASSERT_TRUE(tap("RESULT_TUTORIAL/5_OK"));
    seconds(0.6);
    EXPECT_EQ(e.scene_name(), scenes::kBattleScene);
    EXPECT_EQ(key("SAVED_GAME"), SAVED::NULL_);
    EXPECT_EQ(key("USER_TUTORIAL"), TUTORIAL::NONE);
}
