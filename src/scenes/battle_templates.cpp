// The battle's own object templates: the info panels that announce a round's minions
// ("Prefab/Ui/INFO_MONSTER_1".."5", one per round band) and bosses ("Prefab/Ui/INFO_BOSS_1".."5"),
// and the battle log entries ("Prefab/Log/3_LOG_<kind>").
// - A panel has the rows "3_TITLE", "3_HP", "3_SPEED" and "3_DAMAGE"; each row's child 0, "LABEL",
//   is the label the round loop writes, the other children are its fixed caption.
// - Units are logical pixels: the panels and entries live under UI_ROOT containers of scale 1.
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/i18n.h"
#include "scenes/battle_scene.h"
#include "scenes/palette.h"
#include "scenes/ui_build.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

constexpr Vec2 kPanelSize{240, 184};

// Header colour of each round band, and of the bosses.
constexpr unsigned band_colors[5] = {0x8BE38B, 0x9FC7FF, 0xE0B070, 0xD59BFF, 0xFF9F7A};
constexpr unsigned kBossColor = 0xFF6464;

// One row: the value label "LABEL" at child 0, then its icon and caption.
void panel_row(Node& panel, const char* row, const char* icon, const std::string& caption, float y) {
    Node* r = make_node(panel, row, {0, y});
    make_label(*r, "LABEL", "", {48, 0}, {122, 34}, 28, kCream, Font::NanumSquareBold);  // child 0
    make_sprite(*r, "ICON", icon, {-94, 0}, {28, 28});
    make_label(*r, "CAPTION", caption, {-40, 0}, {72, 30}, 22, kCaption, Font::NanumGothicBold);
}

std::unique_ptr<Node> info_panel(const std::string& name, bool boss, int number) {
    auto panel = std::make_unique<Node>(name);
    auto* back = panel->add<Sprite>();
    back->sprite_name = boss ? "INFO_PANEL_BOSS" : "INFO_PANEL";
    back->size = kPanelSize;
    const Color head = rgb(boss ? kBossColor : band_colors[number - 1]);

    Node* title = make_node(*panel, "3_TITLE", {0, 56});
    if (boss) {
        // A boss panel's title is fixed: child 0 is still its "LABEL", as in every panel.
        make_label(*title, "LABEL", trf("보스 {number}", {{"number", number}}), {0, 0}, {200, 40}, 32, head,
                   Font::NanumSquareBold);
    } else {
        // The round's number is child 0 (the wave sets it); the caption stands where the language
        // puts the word: after the number ("12 라운드") or before it ("Round 12").
        const std::string pattern = tr("{round} 라운드");
        const bool number_first = pattern.rfind("{round}", 0) == 0;
        std::string word = platform::fill_placeholders(pattern, {{"round", ""}});
        word.erase(0, word.find_first_not_of(' '));
        word.erase(word.find_last_not_of(' ') + 1);
        Label* round = make_label(*title, "LABEL", "", {number_first ? -36.0f : 62.0f, 0}, {82, 42}, 34, head,
                                  Font::NanumSquareBold);
        round->align = number_first ? Align::Right : Align::Left;
        Label* caption = make_label(*title, "CAPTION", word, {number_first ? 52.0f : -46.0f, 0}, {92, 36}, 28,
                                    head, Font::NanumSquareBold);
        caption->align = number_first ? Align::Left : Align::Right;
    }
    panel_row(*panel, "3_HP", "ICON_HEART", tr("체력"), 10);
    panel_row(*panel, "3_SPEED", "ICON_BOOT", tr("속도"), -30);
    panel_row(*panel, "3_DAMAGE", "ICON_SWORD", tr("공격력"), -70);
    return panel;
}

struct LogLook {
    const char* kind;
    const char* text;
    unsigned color;
};

constexpr LogLook log_looks[] = {
    {"COMPLETE_MISSION", tr_mark("미션 완료!"), 0xFFC60B},
    {"CREATE_TOWER", tr_mark("타워 생성!"), 0x8BE38B},
    {"FAIL_GOLD", tr_mark("골드가 부족합니다"), 0xFF7A6E},
    {"HEAL_FAIL", tr_mark("체력이 이미 가득합니다"), 0xFF7A6E},
    {"HEAL_TOWER", tr_mark("기지 체력 회복!"), 0x8BE38B},
};

std::unique_ptr<Node> log_entry(const LogLook& look) {
    auto entry = std::make_unique<Node>(look.kind);
    auto* back = entry->add<Sprite>();
    back->sprite_name = "LOG_PANEL";
    back->size = {300, 44};
    make_label(*entry, "LABEL", tr(look.text), {0, 0}, {284, 36}, 24, rgb(look.color), Font::NanumGothicBold);
    return entry;
}

}  // namespace

void register_battle_templates(Engine& e) {
    for (int n = 1; n <= 5; ++n) {
        const std::string monster = "INFO_MONSTER_" + std::to_string(n);
        const std::string boss = "INFO_BOSS_" + std::to_string(n);
        e.register_template("Prefab/Ui/" + monster, [monster, n] { return info_panel(monster, false, n); });
        e.register_template("Prefab/Ui/" + boss, [boss, n] { return info_panel(boss, true, n); });
    }
    for (const LogLook& look : log_looks)
        e.register_template(std::string("Prefab/Log/3_LOG_") + look.kind,
                            [&look] { return log_entry(look); });
}

}  // namespace rimguard::scenes
