// The side menu's mission page "MENU_MISSION": the boards of the five ordinary missions
// ("ORIGINAL_BOARD_0" .. "_4"), each with its title, its description ("ORIGINAL_NOTICE_" + i)
// and its reward ("ORIGINAL_REWARD_" + i: "+50", or "완료" on a light green board once done).
// The hidden missions are listed nowhere. TOWER_MISSION writes mission 0's description and the
// rewards; the descriptions of missions 1..4 are the page's own.
#include <string>

#include "core/mng_enum.h"
#include "platform/i18n.h"
#include "scenes/battle_pages.h"
#include "scenes/page_rows.h"
#include "scenes/ui_build.h"
#include "upgrades/tower_mission.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

constexpr float kFirstBoardY = 364;
constexpr float kBoardPitch = 166;
constexpr Color kTitle = rgb(0x8A4B00);
constexpr Color kText = rgb(0x3B2A14);
constexpr Color kReward = rgb(0x7A4300);
constexpr int32_t kRewards[] = {MISSION::CLEAR_ORIGINAL_MISSION_0, MISSION::CLEAR_ORIGINAL_MISSION_1,
                                MISSION::CLEAR_ORIGINAL_MISSION_2, MISSION::CLEAR_ORIGINAL_MISSION_3,
                                MISSION::CLEAR_ORIGINAL_MISSION_4};

// Dark text on the light board: no outline.
Label* board_label(Node& board, const std::string& name, const std::string& text, Vec2 pos, Vec2 box,
                   int size, Color color, Align align) {
    Label* l = make_label(board, name, text, pos, box, size, color, Font::NanumSquareBold);
    l->outline = false;
    l->align = align;
    return l;
}

}  // namespace

void build_mission_page(Node& page) {
    TOWER_MISSION* mission = find_scene_manager<TOWER_MISSION>(page);
    make_page_heading(page, tr("달성하는 순간 골드를 받습니다"));

    for (int32_t i = 0; i < LENGTH::QUANTITY_MISSION; ++i) {
        const std::string n = std::to_string(i);
        Sprite* board = make_sprite(page, "ORIGINAL_BOARD_" + n, "MISSION_BOARD",
                                    {0, kFirstBoardY - kBoardPitch * static_cast<float>(i)}, {640, 150});
        const std::string tag = "MISSION_" + n;
        board_label(board->node(), "LABEL_TITLE", mission_notice_title(tag), {-70, 30}, {460, 42}, 30, kTitle,
                    Align::Left);
        Label* notice = board_label(board->node(), "ORIGINAL_NOTICE_" + n, original_mission_description(i),
                                    {-70, -24}, {460, 44}, 32, kText, Align::Left);
        Label* reward = board_label(board->node(), "ORIGINAL_REWARD_" + n, "+" + std::to_string(kRewards[i]),
                                    {240, -2}, {108, 56}, 38, kReward, Align::Center);
        reward->font = Font::NanumGothicBold;
        if (mission) {
            mission->ORIGINAL_BOARD[i] = board;
            mission->ORIGINAL_NOTICE[i] = notice;
            mission->ORIGINAL_REWARD[i] = reward;
        }
    }
    make_label(page, "LABEL_HIDDEN_HELP", tr("[FF0000][히든][-] 미션은 달성하는 순간 공개됩니다"),
               {0, kFirstBoardY - kBoardPitch * 5 + 20}, {620, 40}, 26, rgb(0xC9C0B2), Font::NanumGothicBold);
}

}  // namespace rimguard::scenes
