// MNG_MAIN: the lobby "2_MAIN". It draws the profile into the lobby's widgets (level and
// experience, tickets, diamonds, the ten level milestones, the eight relics, the player's
// game-services identity, the sound switch), opens and closes the lobby's popups and notices,
// answers the back key, offers the cloud backup, asks once for a store rating and quits.
// It also chooses the game mode and starts battles (mode_select.cpp): the start panel, the
// tutorial prompt and the saved-game prompt.
// - The saved-game prompt is shown at lobby start whenever "SAVED_GAME" is 1, and again by the
//   start panel's start button while it is unanswered: no battle starts with the question open.
// Members live in mng_main.cpp (drawing, popups, back key, cloud, rating, quit) and
// mode_select.cpp (modes, start panel, tutorial and saved-game answers).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/mng_enum.h"
#include "core/singleton.h"
#include "engine/node.h"
#include "engine/reflect.h"
#include "engine/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace rimguard {

inline constexpr int kArchiveCount = 10;
inline constexpr int kShopPages = 4;  // relic draws, grade odds, battle rewards, ticket packs

class MNG_MAIN : public SingleTon<MNG_MAIN> {
  public:
    template <class T>
    using Ref = engine::Ref<T>;
    using Node = engine::Node;

    // Panels and notices, shown and hidden as a whole.
    Ref<Node> RESULT_START, RESULT_NOT_YET, RESULT_TUTORIAL, RESULT_SAVED, RESULT_SUCCESS, RESULT_FAIL,
        RESULT_INTERNET, RESULT_SAVE, RESULT_LOAD, RESULT_RELIC, RESULT_RELIC_EFFECT, RESULT_BUY, RESULT_QUIT,
        RESULT_PLEASE, POPUP_SHOP, POPUP_RELIC, POPUP_ABILITY, POPUP_SETTING, POPUP_PERCENT;
    Ref<Node> POPUP_REPORT;      // the kept battle reports (not a popup of the lobby's own rules)
    Ref<Node> RESULT_NO_BACKUP;  // notice: cloud save or load with no backup set up

    Ref<engine::Sprite> SPRITE_EXP_BAR;
    Ref<engine::Label> LABEL_LEVEL, LABEL_EXP, LABEL_TICKET, LABEL_DIAMOND, LABEL_ID, LABEL_NAME, LABEL_MUTE,
        LABEL_LANGUAGE;
    std::array<Ref<Node>, kShopPages> SHOP_PRODUCT;
    std::array<Ref<Node>, 2> SHOP_RELIC;   // "4_PRODUCT_0" video draw, "4_PRODUCT_1" diamond draw
    std::array<Ref<Node>, 4> SHOP_TICKET;  // the four ticket packs
    std::array<Ref<engine::Sprite>, kArchiveCount> SPRITE_ARCHIVE_BOARD;
    std::array<Ref<engine::Label>, kArchiveCount> LABEL_ARCHIVE, LABEL_ARCHIVE_ENABLE;
    std::array<Ref<engine::Sprite>, LENGTH::QUANTITY_RELIC> SPRITE_GEM, SPRITE_RELIC_EXP_BAR,
        SPRITE_RELIC_COVER;
    std::array<Ref<engine::Label>, LENGTH::QUANTITY_RELIC> LABEL_RELIC_EXP, LABEL_RELIC_NOTICE;
    engine::Font FONT_NANUM_SQUARE = engine::Font::NanumSquareBold;

    // Start panel lines (children of RESULT_START).
    Ref<engine::Label> LABEL_DIFFICULTY, LABEL_CLEAR, LABEL_DAMAGE;
    Ref<engine::Label> LABEL_BEST_ROUND;  // the best round the mode's battles reached
    Ref<Node> OFFLINE;
    // The nine mode buttons in table order, each with its lock cover and clear-count label.
    std::array<Ref<Node>, 9> mode_buttons, mode_locks;
    std::array<Ref<engine::Label>, 9> mode_clears;
    // The ability popup's five permanent-upgrade labels, NORMAL .. EPIC.
    std::array<Ref<engine::Label>, 5> ability_levels;
    // Each relic board's level line ("Lv 3"), drawn with the relics.
    std::array<Ref<engine::Label>, LENGTH::QUANTITY_RELIC> relic_level_labels;
    // The main screen's relic strip: each relic's picture (dim while not owned) and gem.
    std::array<Ref<engine::Sprite>, LENGTH::QUANTITY_RELIC> relic_icons, relic_icon_gems;

    // Relics at level 4 or below, counted by REFRESH_SHOP.
    int32_t _COUNT = 0;

    void start() override;   // START_SETTING
    void update() override;  // the back key

    // [SECTION] lobby start and redraw
    void START_SETTING();
    void REFRESH_GPGS();
    void REFRESH_LEVEL();
    void REFRESH_TICKET();
    void REFRESH_DIAMOND();
    void REFRESH_ARCHIVE();
    void REFRESH_RELIC();
    void REFRESH_RELIC_NOTICE(int _number);
    void REFRESH_SHOP();
    void REFRESH_MUTE();
    // The mode buttons' locks and clear counts, and the ability popup (drawn with the lobby).
    void refresh_modes();
    void refresh_abilities();

    // [SECTION] controls
    void OPEN_POPUP(Node& _popup);
    void CLOSE_POPUP(Node& _popup);
    void OPEN_PRODUCT(Node& _product);
    void OPEN_SHOP(Node& _obj);
    void OPEN_ACHIEVEMENT();
    void OPEN_LEADERBOARD();
    void DATA_SAVE();
    void DATA_LOAD();
    void SERVE_DATA();
    void SET_MUTE();
    // The next language with a catalogue: kept in the settings file, and the lobby is built anew
    // in it with the settings popup open (no prompt of the lobby's start shows again).
    void SET_LANGUAGE();
    void REFRESH_LANGUAGE();
    void ARCHIVE_LABEL_PRESS();
    void ARCHIVE_LABEL_RELEASE();
    void RELIC_LABEL_PRESS();
    void RELIC_LABEL_RELEASE();
    void OPEN_PLEASE();
    void GO_TO_GOOGLE();
    void QUIT_GAME();

    // [SECTION] modes and battle start (mode_select.cpp)
    void CHANGE_SCENE(Node& _mode);
    engine::Routine CO_CHANGE_SCENE(std::string _mode);
    void CHANGE_TO_GAME_SCENE();
    void OPEN_TUTORIAL();
    void TUTORIAL_SELECT(Node& _obj);
    void SAVED_SELECT(Node& _obj);
    // Shows the saved-game prompt when "SAVED_GAME" is 1 and it has not been answered here yet.
    bool open_saved_prompt();

    // The back key's rules, first match wins (public for tests). While a screen of the platform
    // services (achievements, leaderboard, video, cloud choice) is open, the key is theirs.
    void BACK_KEY();
    // Every widget drawn from the profile: at lobby start and after a cloud restore was applied.
    void redraw_profile();

  private:
    bool saved_answered_ = false;        // the saved-game prompt was answered in this lobby visit
    bool tutorial_after_saved_ = false;  // the tutorial prompt waits for the saved-game answer

  public:
    bool archive_held = false;  // the milestones are held: their labels show the bonuses

  private:
};

// The milestone texts: shown level + " 레벨 달성", and the bonus while pressed.
std::string archive_level_text(int i);
std::string archive_bonus_text(int i);
// Is milestone i (0..9) reached at the level index?
bool archive_reached(int i, int32_t level_index);

// One row of the mode table: button node, mode value, the mode's name.
struct ModeRow {
    const char* button;  // "3_UNRANKD" .. "3_CHALLENGER"
    int mode_index;      // into game_modes, which names the mode
};
extern const std::array<ModeRow, game_modes.size()> mode_rows;  // in the mode table's order
// Null for a name outside the table.
const ModeRow* find_mode_row(const std::string& button);
// Unlocked: the first mode always, every other once the one before has been cleared.
bool mode_unlocked(const ModeRow& row);

// MNG_MAIN's value fields for the runner and tests.
void register_lobby_state(engine::StateRegistry& r);

}  // namespace rimguard
