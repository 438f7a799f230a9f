// The notice tables, one row a line as the game's designers wrote them; the tower notices are
// read from the tower table. The mission table is looked up through a tag-to-row map built on
// first use and kept for the program's life; the texts are made (and translated) at each look-up.
#include "ui/notice_texts.h"

#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "core/mng_enum.h"
#include "core/tower_table.h"
#include "platform/i18n.h"

namespace rimguard {

namespace {

struct GoldNoticeRow {
    std::string_view level;
    int shown_level, gold;
};

constexpr std::array<GoldNoticeRow, 4> gold_notices = {{
    {"LEVEL_020", 20, 50},
    {"LEVEL_030", 30, 2},
    {"LEVEL_050", 50, 3},
    {"LEVEL_070", 70, 5},
}};

std::string level_bonus_title(int shown_level) {
    return trf("{level} 레벨 특성 보상", {{"level", shown_level}});
}
std::string gold_gained(int gold) {
    return trf("[FFC60B]{gold} 골드 [-]획득!", {{"gold", gold}});
}

struct MissionNoticeRow {
    std::string_view tag;
    const char* title;
    int gold;
};

constexpr std::array<MissionNoticeRow, 15> mission_notices = {{
    {"MISSION_0", tr_mark("타워 모아 태산!"), 50},
    {"MISSION_1", tr_mark("입문 타워 수집가"), 30},
    {"MISSION_2", tr_mark("타워를 8개나 쓸려고?"), 50},
    {"MISSION_3", tr_mark("분노 조절 못해.."), 40},
    {"MISSION_4", tr_mark("죽음의 문턱에서.."), 90},
    {"HIDDEN_0", tr_mark("[FF0000][히든] [-]초급 타워 수집가"), 50},
    {"HIDDEN_1", tr_mark("[FF0000][히든] [-]불장난 그만하시죠.."), 70},
    {"HIDDEN_2", tr_mark("[FF0000][히든] [-]혹시, 궁수세요?"), 70},
    {"HIDDEN_3", tr_mark("[FF0000][히든] [-]중급 타워 수집가"), 80},
    {"HIDDEN_4", tr_mark("[FF0000][히든] [-]고급 타워 수집가"), 120},
    {"HIDDEN_5", tr_mark("[FF0000][히든] [-]폭탄 테러범"), 70},
    {"HIDDEN_6", tr_mark("[FF0000][히든] [-]전문 타워 수집가"), 200},
    {"HIDDEN_7", tr_mark("[FF0000][히든] [-]운이 이렇게 없을수가.."), 500},
    {"HIDDEN_8", tr_mark("[FF0000][히든] [-]타워 안 합치고 뭐하니..?"), 50},
    {"HIDDEN_9", tr_mark("[FF0000][히든] [-]닌자는 표창을 싣고.."), 70},
}};

constexpr const char* boss_title = tr_mark("[00FFFF][미션] [-]보스를 죽여라!");

struct BossNoticeRow {
    std::string_view tag;
    int gold;
};

constexpr std::array<BossNoticeRow, 5> boss_notices = {{
    {"BOSS_1", 80},
    {"BOSS_2", 110},
    {"BOSS_3", 140},
    {"BOSS_4", 170},
    {"BOSS_5", 200},
}};

// "[D527B7]역병화살 타워[-] 획득!": the tower's name in its rarity's colour.
std::string tower_gained(const TowerRow& row, int32_t rarity) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(rarity_table[rarity].colour));
    return trf("{tower} 획득!", {{"tower", "[" + std::string(colour) + "]" + tr(row.name) + "[-]"}});
}

}  // namespace

std::optional<NoticeTexts> tower_notice_texts(std::string_view rate, int random) {
    int32_t rarity = -1;
    int shown_level = 0;
    if (rate == "LEVEL_060") rarity = RATE::RARE, shown_level = 60;
    if (rate == "LEVEL_080") rarity = RATE::UNIQUE, shown_level = 80;
    if (rarity < 0 || random < 0 || random >= towers_per_rarity) return std::nullopt;
    const TowerRow& row = tower_table[rarity * towers_per_rarity + random];
    return NoticeTexts{std::string(row.id), level_bonus_title(shown_level), tower_gained(row, rarity)};
}

std::optional<NoticeTexts> draw_notice_texts(std::string_view tower) {
    const int i = tower_row_index(tower);
    if (i < 0) return std::nullopt;
    const TowerRow& row = tower_table[static_cast<size_t>(i)];
    return NoticeTexts{std::string(row.id), tr("새 타워"), tower_gained(row, i / towers_per_rarity)};
}

std::optional<NoticeTexts> gold_notice_texts(std::string_view level) {
    for (const GoldNoticeRow& row : gold_notices)
        // The gold picture again: a refusal may have shown another in the same notice.
        if (row.level == level)
            return NoticeTexts{"ICON_GOLD", level_bonus_title(row.shown_level), gold_gained(row.gold)};
    return std::nullopt;
}

std::optional<NoticeTexts> mission_notice_texts(std::string_view mission) {
    // A tag to its row: a mission (gold >= 0 of mission_notices) or a boss round.
    struct Found {
        const MissionNoticeRow* mission = nullptr;
        const BossNoticeRow* boss = nullptr;
    };
    static const std::unordered_map<std::string_view, Found> table = [] {
        std::unordered_map<std::string_view, Found> t;
        for (const MissionNoticeRow& row : mission_notices) t[row.tag].mission = &row;
        for (const BossNoticeRow& row : boss_notices) t[row.tag].boss = &row;
        return t;
    }();
    auto it = table.find(mission);
    if (it == table.end()) return std::nullopt;
    if (const MissionNoticeRow* row = it->second.mission)
        return NoticeTexts{"", tr(row->title), gold_gained(row->gold)};
    return NoticeTexts{"", tr(boss_title),
                       trf("완료 시 [FFC60B]{gold} 골드 [-]보상!", {{"gold", it->second.boss->gold}})};
}

}  // namespace rimguard
