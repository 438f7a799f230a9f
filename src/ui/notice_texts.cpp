// The notice tables, one row a line as the game's designers wrote them; the tower notices are
// read from the tower table. The mission table is looked up through a text-to-row map built on
// first use and kept for the program's life.
#include "ui/notice_texts.h"

#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "core/mng_enum.h"
#include "core/tower_table.h"

namespace rimguard {

namespace {

struct GoldNoticeRow {
    std::string_view level, title, text;
};

constexpr std::array<GoldNoticeRow, 4> gold_notices = {{
    {"LEVEL_020", "20 레벨 특성 보상", "[FFC60B]50 골드 [-]획득!"},
    {"LEVEL_030", "30 레벨 특성 보상", "[FFC60B]2 골드 [-]획득!"},
    {"LEVEL_050", "50 레벨 특성 보상", "[FFC60B]3 골드 [-]획득!"},
    {"LEVEL_070", "70 레벨 특성 보상", "[FFC60B]5 골드 [-]획득!"},
}};

struct MissionNoticeRow {
    std::string_view tag, title;
    int gold;
};

constexpr std::array<MissionNoticeRow, 15> mission_notices = {{
    {"MISSION_0", "타워 모아 태산!", 50},
    {"MISSION_1", "입문 타워 수집가", 30},
    {"MISSION_2", "타워를 8개나 쓸려고?", 50},
    {"MISSION_3", "분노 조절 못해..", 40},
    {"MISSION_4", "죽음의 문턱에서..", 90},
    {"HIDDEN_0", "[FF0000][히든] [-]초급 타워 수집가", 50},
    {"HIDDEN_1", "[FF0000][히든] [-]불장난 그만하시죠..", 70},
    {"HIDDEN_2", "[FF0000][히든] [-]혹시, 궁수세요?", 70},
    {"HIDDEN_3", "[FF0000][히든] [-]중급 타워 수집가", 80},
    {"HIDDEN_4", "[FF0000][히든] [-]고급 타워 수집가", 120},
    {"HIDDEN_5", "[FF0000][히든] [-]폭탄 테러범", 70},
    {"HIDDEN_6", "[FF0000][히든] [-]전문 타워 수집가", 200},
    {"HIDDEN_7", "[FF0000][히든] [-]운이 이렇게 없을수가..", 500},
    {"HIDDEN_8", "[FF0000][히든] [-]타워 안 합치고 뭐하니..?", 50},
    {"HIDDEN_9", "[FF0000][히든] [-]닌자는 표창을 싣고..", 70},
}};

constexpr std::string_view boss_title = "[00FFFF][미션] [-]보스를 죽여라!";

struct BossNoticeRow {
    std::string_view tag, text;
};

constexpr std::array<BossNoticeRow, 5> boss_notices = {{
    {"BOSS_1", "완료 시 [FFC60B]80 골드 [-]보상!"},
    {"BOSS_2", "완료 시 [FFC60B]110 골드 [-]보상!"},
    {"BOSS_3", "완료 시 [FFC60B]140 골드 [-]보상!"},
    {"BOSS_4", "완료 시 [FFC60B]170 골드 [-]보상!"},
    {"BOSS_5", "완료 시 [FFC60B]200 골드 [-]보상!"},
}};

}  // namespace

std::optional<NoticeTexts> tower_notice_texts(std::string_view rate, int random) {
    int32_t rarity = -1;
    std::string_view title;
    if (rate == "LEVEL_060") rarity = RATE::RARE, title = "60 레벨 특성 보상";
    if (rate == "LEVEL_080") rarity = RATE::UNIQUE, title = "80 레벨 특성 보상";
    if (rarity < 0 || random < 0 || random >= towers_per_rarity) return std::nullopt;
    // "[D527B7]역병화살 타워[-] 획득!": the tower's name in its rarity's colour.
    const TowerRow& row = tower_table[rarity * towers_per_rarity + random];
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(rarity_table[rarity].colour));
    return NoticeTexts{std::string(row.id), std::string(title),
                       "[" + std::string(colour) + "]" + std::string(row.name) + "[-] 획득!"};
}

std::optional<NoticeTexts> gold_notice_texts(std::string_view level) {
    for (const GoldNoticeRow& row : gold_notices)
        // The gold picture again: a refusal may have shown another in the same notice.
        if (row.level == level)
            return NoticeTexts{"ICON_GOLD", std::string(row.title), std::string(row.text)};
    return std::nullopt;
}

std::optional<NoticeTexts> mission_notice_texts(std::string_view mission) {
    static const std::unordered_map<std::string_view, NoticeTexts> table = [] {
        std::unordered_map<std::string_view, NoticeTexts> t;
        for (const MissionNoticeRow& row : mission_notices)
            t[row.tag] = {"", std::string(row.title),
                          "[FFC60B]" + std::to_string(row.gold) + " 골드 [-]획득!"};
        for (const BossNoticeRow& row : boss_notices)
            t[row.tag] = {"", std::string(boss_title), std::string(row.text)};
        return t;
    }();
    auto it = table.find(mission);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

}  // namespace rimguard
