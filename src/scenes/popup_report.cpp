// The battle report panel (popup_report.h). Fixed rows, filled by show(): ten slot rows
// "SLOT_0".."SLOT_9" and five tower rows "TOWER_0".."TOWER_4" (icon, share bar, "damage  share"),
// the lines "LABEL_KILLS", "LABEL_EARNED", "LABEL_SPENT", and the chart "HP_CHART" of fifty bars
// "BAR_0".."BAR_49".
#include "scenes/popup_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/mng_enum.h"
#include "core/number_text.h"
#include "engine/engine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "platform/i18n.h"
#include "scenes/palette.h"
#include "scenes/ui_build.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

// Builds the report panel once, hidden, as a fixed tree of named nodes, then rewrites their texts,
// bar fills and visibility from one BattleReport each time show() runs. The builder and show() are
// tied by node names alone, and a name that isn't found is skipped silently, so rename both sides
// together. open_kept() loads the view's list and start index, and page() moves that index. Both
// set the index before calling show(), which reads it to decide on the arrows and the page number.
constexpr Color kBarBack = rgb(0x2A2440);
constexpr Color kBarSlot = rgb(0xFFC60B);
constexpr Color kBarTower = rgb(0x58B4FF);
constexpr Color kHpHigh = rgb(0x8BE38B);
constexpr Color kHpMid = rgb(0xFFC60B);
constexpr Color kHpLow = rgb(0xE8283C);
// Shared by the builder and show(), so the rows made and the rows filled stay equal; towers ranked
// below this many are left out.
constexpr int kTowerRows = 5;
constexpr float kBarWidth = 290;

// Pairs a key of the report's gold maps with its caption, which is only marked here and translated
// when the line is put together.
struct Names {
    const char* key;
    const char* text;
};
// The table's order is the order on screen, and a key missing from it doesn't appear in the line.
constexpr Names kSources[] = {{"kill", tr_mark("처치")},    {"fever", tr_mark("피버")},
                              {"mission", tr_mark("미션")}, {"level", tr_mark("레벨")},
                              {"sale", tr_mark("판매")},    {"start", tr_mark("시작")}};
constexpr Names kSpending[] = {{"draw", tr_mark("뽑기")},
                               {"slot", tr_mark("슬롯")},
                               {"upgrade", tr_mark("강화")},
                               {"heal", tr_mark("회복")}};

// A damage or count as "1,234,567" (never below 0).
std::string grouped(double v) {
    // The qualified name is needed: a bare grouped() would find this function again and recurse
    // without end.
    return rimguard::grouped(std::llround(std::max(0.0, v)));
}

// Takes percentage points, not a fraction: 12.34 gives "12.3%".
std::string percent(double v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f%%", v);
    return buf;
}

Label* text(Node& parent, const std::string& name, const std::string& s, Vec2 pos, Vec2 box, int size,
            Color color, Align align = Align::Left) {
    Label* l = make_label(parent, name, s, pos, box, size, color, Font::NanumSquareBold);
    l->align = align;
    return l;
}

// A row: a caption at the left (slot number), a tower picture, a share bar and its figures.
void damage_row(Node& panel, const std::string& name, float y, Color bar) {
    Node* row = make_node(panel, name, {0, y});
    text(*row, "LABEL_INDEX", "", {-262, 0}, {40, 30}, 22, kCaption, Align::Right);
    make_sprite(*row, "ICON", "NULL", {-222, 0}, {30, 30});
    // The backing and the fill share centre and width, so an amount of 1 covers the backing
    // exactly, from x -197 to 93.
    make_sprite(*row, "BAR_BACK", "UI_SQUARE", {-52, 0}, {kBarWidth, 16}, kBarBack);
    Sprite* fill = make_sprite(*row, "BAR", "UI_SQUARE", {-52, 0}, {kBarWidth, 16}, bar);
    fill->fill = FillKind::Horizontal;
    fill->fill_amount = 0;
    text(*row, "LABEL_DAMAGE", "", {192, 0}, {170, 30}, 22, kCream, Align::Right);
}

void fill_row(Node* row, const std::string& index, const std::string& tower, double damage, double share) {
    if (!row) return;
    // A row with neither tower nor damage hides itself; show() turns the slot rows back on
    // afterwards.
    row->set_active(!tower.empty() || damage > 0);
    if (auto* l = row->find("LABEL_INDEX") ? row->find("LABEL_INDEX")->get<Label>() : nullptr)
        l->text = index;
    if (Node* icon = row->find("ICON")) {
        icon->set_active(!tower.empty());
        if (auto* s = icon->get<Sprite>()) s->sprite_name = tower.empty() ? "NULL" : tower;
    }
    // The share comes in as 0 to 100 and the fill wants 0 to 1, so 37.5 becomes 0.375; the clamp
    // keeps odd shares inside the bar.
    if (auto* s = row->find("BAR") ? row->find("BAR")->get<Sprite>() : nullptr)
        s->fill_amount = static_cast<float>(std::clamp(share / 100.0, 0.0, 1.0));
    if (auto* l = row->find("LABEL_DAMAGE") ? row->find("LABEL_DAMAGE")->get<Label>() : nullptr)
        l->text = tower.empty() && damage <= 0 ? std::string("-") : grouped(damage) + "  " + percent(share);
}

void set_label(Node& panel, const char* name, const std::string& s) {
    if (Node* n = panel.find(name))
        if (auto* l = n->get<Label>()) l->text = s;
}

std::string money_line(const std::map<std::string, int64_t>& by, const Names* names, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        auto it = by.find(names[i].key);
        // Sources that are absent or zero are dropped, so kill 1200, fever 0 and sale 300 give two
        // entries, "1,200" and "300", with one separator between them.
        if (it == by.end() || it->second == 0) continue;
        s += (s.empty() ? "" : " · ") + tr(names[i].text) + " " + grouped(static_cast<double>(it->second));
    }
    return s.empty() ? "-" : s;
}

}  // namespace

void BattleReportView::open_kept(size_t from, const BattleReport* fallback) {
    reports = kept_reports();
    // The fallback is copied into the list, so the caller's report need not outlive this call.
    if (reports.empty() && fallback) reports.push_back(*fallback);
    if (reports.empty()) {  // nothing fought yet: an empty panel that says so
        index = 0;
        show(BattleReport{});
        // Must follow show(), which writes its own summary into the same label.
        set_label(node(), "LABEL_SUMMARY", tr("아직 기록된 전투가 없습니다"));
        return;
    }
    // An index past the end falls back to the oldest report; size() - 1 can't wrap because the
    // empty list has already returned.
    index = std::min(from, reports.size() - 1);
    show(reports[index]);
}

void BattleReportView::page(int step) {
    if (reports.empty()) return;
    // Signed arithmetic, so stepping -1 from index 0 gives -1 and is refused below instead of
    // wrapping to a huge index.
    const long next = static_cast<long>(index) + step;
    if (next < 0 || next >= static_cast<long>(reports.size())) return;
    index = static_cast<size_t>(next);
    show(reports[index]);
}

void BattleReportView::close() {
    node().set_active(false);
}

// Draws the given report without storing it; the arrows and page number come from the members, so
// set those first.
void BattleReportView::show(const BattleReport& r) {
    Node& panel = node();
    // A mode that isn't found is shown as its bare number.
    const GameMode* game_mode = find_game_mode(r.mode);
    const std::string mode = game_mode ? tr(game_mode->caption) : std::to_string(r.mode);
    // Fractions of a second are cut off: 185.7 seconds reads as 3 minutes 5 seconds.
    const int minutes = static_cast<int>(r.game_sec_x1 / 60);
    const int seconds = static_cast<int>(r.game_sec_x1) % 60;
    const std::string outcome =
        r.cleared ? tr("50 라운드 클리어") : trf("{round} 라운드 패배", {{"round", r.round}});
    const std::string time = trf("{minutes}분 {seconds}초", {{"minutes", minutes}, {"seconds", seconds}});
    set_label(panel, "LABEL_SUMMARY", mode + " · " + outcome + " · " + time);
    set_label(panel, "LABEL_TOTAL", trf("총 피해 {damage}", {{"damage", grouped(r.total_damage())}}));

    for (size_t i = 0; i < r.slot_damage.size(); ++i) {
        Node* row = panel.find("SLOT_" + std::to_string(i));
        fill_row(row, std::to_string(i + 1), r.slot_tower[i], r.slot_damage[i], r.share(r.slot_damage[i]));
        // Undoes the hiding in fill_row() so that empty slots keep their numbered line, with "-"
        // for figures.
        if (row) row->set_active(true);
    }
    // Copied into a vector so it can be sorted by damage, highest first; towers with equal damage
    // may come in either order.
    std::vector<std::pair<std::string, double>> towers(r.tower_damage.begin(), r.tower_damage.end());
    std::sort(towers.begin(), towers.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (int k = 0; k < kTowerRows; ++k) {
        Node* row = panel.find("TOWER_" + std::to_string(k));
        // Rows beyond the towers present are hidden, or they would still show the previous
        // report's figures.
        if (k < static_cast<int>(towers.size()))
            fill_row(row, "", towers[k].first, towers[k].second, r.share(towers[k].second));
        else if (row)
            row->set_active(false);
    }
    set_label(panel, "LABEL_KILLS",
              trf("처치  미니언 {minions} · 보스 {bosses}",
                  {{"minions", grouped(r.minion_kills)}, {"bosses", r.boss_kills}}));
    set_label(
        panel, "LABEL_EARNED",
        trf("골드 획득  {sources}", {{"sources", money_line(r.gold_earned, kSources, std::size(kSources))}}));
    set_label(
        panel, "LABEL_SPENT",
        trf("골드 사용  {uses}", {{"uses", money_line(r.gold_spent, kSpending, std::size(kSpending))}}));

    if (Node* chart = panel.find("HP_CHART"))
        for (int i = 0; i < 50; ++i) {
            Node* bar = chart->find("BAR_" + std::to_string(i));
            if (!bar) continue;
            // Rounds without a recorded value get no bar, so a battle with 12 entries shows BAR_0
            // to BAR_11.
            const bool has = i < static_cast<int>(r.hp_after_round.size());
            bar->set_active(has);
            if (!has) continue;
            // A maximum of zero would divide by zero, so it counts as an empty bar.
            const float ratio = r.hp_max > 0 ? std::clamp(r.hp_after_round[i] / r.hp_max, 0.0f, 1.0f) : 0.0f;
            if (auto* s = bar->get<Sprite>()) {
                // At least 2% is drawn so that a round ending at zero still leaves a visible
                // sliver; the colour below uses the true ratio.
                s->fill_amount = std::max(ratio, 0.02f);
                // The limits belong to the lower colour: exactly 0.5 is yellow and exactly 0.25 is
                // red.
                s->color = ratio > 0.5f ? kHpHigh : ratio > 0.25f ? kHpMid : kHpLow;
            }
        }
    // Higher indexes are older, so this arrow hides at the oldest report and the next one at the
    // newest; with an empty list both are hidden.
    if (Node* prev = panel.find("BUTTON_PREV")) prev->set_active(index + 1 < reports.size());
    if (Node* next = panel.find("BUTTON_NEXT")) next->set_active(index > 0);
    set_label(panel, "LABEL_PAGE",
              reports.size() > 1 ? std::to_string(index + 1) + " / " + std::to_string(reports.size()) : "");
    // Activated last, once the contents are in place; this is also what opens the panel.
    panel.set_active(true);
}

BattleReportView* build_report_popup(Node& popups) {
    Node* popup = make_node(popups, "POPUP_REPORT");
    make_blocker(*popup, "DIM", kDimBattleEnd);
    make_sprite(*popup, "PANEL", "UI_PANEL", {0, 0}, {660, 1140});
    text(*popup, "LABEL_TITLE", tr("전투 기록"), {0, 490}, {400, 56}, 44, kGold, Align::Center);
    text(*popup, "LABEL_SUMMARY", "", {0, 450}, {560, 34}, 26, kCream, Align::Center);

    text(*popup, "CAPTION_SLOTS", tr("슬롯별 피해"), {-130, 418}, {300, 34}, 26, kCaption);
    text(*popup, "LABEL_TOTAL", "", {130, 418}, {280, 34}, 24, kCaption, Align::Right);
    // Ten rows at a pitch of 34 run from y 380 down to 74, clear of the tower caption at 30.
    for (int i = 0; i < 10; ++i)
        damage_row(*popup, "SLOT_" + std::to_string(i), 380.0f - 34.0f * i, kBarSlot);

    text(*popup, "CAPTION_TOWERS", tr("타워별 피해"), {-130, 30}, {300, 34}, 26, kCaption);
    for (int k = 0; k < kTowerRows; ++k)
        damage_row(*popup, "TOWER_" + std::to_string(k), -6.0f - 34.0f * k, kBarTower);

    text(*popup, "LABEL_KILLS", "", {5, -186}, {560, 32}, 23, kCream);
    text(*popup, "LABEL_EARNED", "", {5, -220}, {560, 32}, 23, kCream);
    text(*popup, "LABEL_SPENT", "", {5, -254}, {560, 32}, 23, kCream);

    text(*popup, "CAPTION_HP", tr("라운드별 기지 체력"), {-130, -296}, {300, 34}, 26, kCaption);
    Node* chart = make_node(*popup, "HP_CHART", {0, -380});
    // Inside the panel's frame (x -270 .. 270), the round numbers under it.
    make_sprite(*chart, "BACK", "UI_SQUARE", {0, 0}, {540, 112}, kBarBack);
    // The count matches the loop in show(). A pitch of 10.7 puts the last bar at x 262.3, and bars
    // 8 wide leave gaps of 2.7.
    for (int i = 0; i < 50; ++i) {
        Sprite* bar = make_sprite(*chart, "BAR_" + std::to_string(i), "UI_SQUARE", {-262.0f + 10.7f * i, 0},
                                  {8, 100}, kHpHigh);
        bar->fill = FillKind::Vertical;
        bar->node().set_active(false);
    }
    text(*chart, "LABEL_FIRST", "1", {-262, -72}, {40, 26}, 22, kCaption, Align::Center);
    text(*chart, "LABEL_LAST", "50", {262, -72}, {40, 26}, 22, kCaption, Align::Center);

    // Added before the buttons because their handlers capture this pointer, which belongs to the
    // popup's node.
    auto* view = popup->add<BattleReportView>();
    // The left arrow adds to the index and so goes back to an older battle.
    make_button(*popup, "BUTTON_PREV", "UI_BUTTON", {-225, -500}, {110, 80}, "<", 40,
                [view](Node&) { view->page(+1); });
    make_button(*popup, "BUTTON_NEXT", "UI_BUTTON", {225, -500}, {110, 80}, ">", 40,
                [view](Node&) { view->page(-1); });
    text(*popup, "LABEL_PAGE", "", {240, 490}, {90, 30}, 22, kCaption, Align::Center);
    make_button(*popup, "BUTTON_CLOSE", "UI_BUTTON", {0, -500}, {240, 84}, tr("닫기"), 36,
                [view](Node&) { view->close(); });
    popup->set_active(false);
    return view;
}

}  // namespace rimguard::scenes
