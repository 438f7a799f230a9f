// The battle screen's overlays keep out of each other's way: in each state the notice on show,
// the info panels, the popups' panels, the gift box, the log and the counters the player reads
// lie in rectangles that do not overlap (in the UI's logical pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle/mng_bonus.h"
#include "ui/ui_fixture.h"

using namespace rimguard;
using rimguard::testing::UiTest;

namespace {

struct Rect {
    float x0, y0, x1, y1;
    // The comparisons are strict, so rectangles that only share an edge do not overlap: for x
    // ranges 0..10 and 10..20, 10 < 10 is false.
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Layout : UiTest {
    // The world rectangle of the widget on a node, axis-aligned.
    static Rect rect_of(engine::Node& n) {
        const auto* w = n.get<engine::Widget>();
        EXPECT_NE(w, nullptr) << n.name();
        // EXPECT_NE records the failure but does not stop the test, so an empty rectangle is
        // returned instead of following the null pointer.
        if (!w) return {};
        const engine::Vec2 lo = w->rect_min(), hi = lo + w->size;
        // The bounds start inside out, so the first corner replaces all four values.
        Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        // All four corners are needed: on a node turned by 45 degrees, the two ends of one
        // diagonal no longer give both the x and the y extremes.
        for (engine::Vec2 c : {lo, hi, engine::Vec2{lo.x, hi.y}, engine::Vec2{hi.x, lo.y}}) {
            const engine::Vec2 p = n.world_matrix().apply(c);
            r.x0 = std::min(r.x0, p.x), r.y0 = std::min(r.y0, p.y);
            r.x1 = std::max(r.x1, p.x), r.y1 = std::max(r.y1, p.y);
        }
        return r;
    }
    using Named = std::pair<std::string, Rect>;
    // Looks up a node that must be on show. A missing one fails the test yet still returns a zero
    // rectangle under its path, so the remaining parts are measured too.
    Named part(const std::string& path) {
        engine::Node* n = node(path, true);
        EXPECT_NE(n, nullptr) << path << " is not on show";
        return {path, n ? rect_of(*n) : Rect{}};
    }
    // The panel of the notice on show.
    Named notice() {
        // The first notice on show in this order is the one measured. If two were up at once, the
        // later one would go unchecked.
        for (const char* n : {"POPUP_NOTICE_TOWER", "POPUP_NOTICE_GOLD", "POPUP_NOTICE_MISSION"})
            if (shown(n)) return part(std::string(n) + "/PANEL");
        ADD_FAILURE() << "no notice on show";
        return {"no notice", {}};
    }
    // The counters of the battle screen's HUD (the shield gauge only while the shield relic gives one).
    std::vector<Named> hud() {
        std::vector<Named> v;
        // Only the shield gauge may be absent. The condition lets every other path through even
        // when its node is hidden, so that part() reports it as a failure.
        for (const char* p : {"BOX_MONEY", "BOX_TIMER", "BOX_MONSTER", "BOX_HP", "SPRITE_SHIELD_BACK",
                              "SPRITE_FEVER_BACK", "ICON_TICKET", "ICON_DIAMOND"})
            if (const std::string path = std::string("HUD_TOP/") + p;
                node(path, true) || path != "HUD_TOP/SPRITE_SHIELD_BACK")
                v.push_back(part(path));
        return v;
    }
    // Compares each pair once, as j starts after i: four parts give six checks. A failure names
    // both parts and the loop goes on, so one run lists all the collisions.
    static void expect_apart(const std::vector<Named>& parts) {
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].second.overlaps(parts[j].second))
                    << parts[i].first << " overlaps " << parts[j].first;
    }
    // The HUD's counters, the notice on show and the given parts: none overlaps another.
    void expect_notice_apart(const std::vector<std::string>& paths) {
        std::vector<Named> parts = hud();
        parts.push_back(notice());
        for (const std::string& p : paths) parts.push_back(part(p));
        expect_apart(parts);
    }
    // The profile keys are written before start_quiet(), so the battle begins with the level and
    // the tutorial state already in place.
    void start_at_level(int level) {
        set_key("USER_TUTORIAL", TUTORIAL::SAW);
        set_key("USER_LEVEL", level);
        start_quiet();
    }
};

}  // namespace

TEST_F(Layout, a_boss_round_shows_its_notices_and_both_info_panels_apart_from_the_counters) {
    set_key("USER_LEVEL", 65);  // the round numbered 20 also brings a tower and its notice
    load();
    set_every_round(1, 3, 1, 30);
    // _ROUND counts from zero, so 19 is the round numbered 20. It is set after load() and before
    // start(), which then begins with that round.
    o()._ROUND = 19;
    start();
    ASSERT_TRUE(run_until_round_started(5));
    // The wait for each notice ends when it shows or when the round moves on. In the second case
    // notice() or the panel lookups report what is missing, instead of the loop running forever.
    for (const char* which : {"POPUP_NOTICE_TOWER", "POPUP_NOTICE_MISSION"}) {
        while (!shown(which) && o()._ROUND == 19) frames(1);
        SCOPED_TRACE(which);
        expect_notice_apart({"INFO_MONSTER_2", "INFO_BOSS_2"});
    }
}

TEST_F(Layout, the_pause_and_bonus_popups_leave_a_notice_and_the_counters_in_sight) {
    start_at_level(30);
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_030"));
    frames(1);
    ASSERT_TRUE(tap("BUTTON_PAUSE"));
    // BUTTON_PAUSE is in the list because the next step taps it again while the popup is open; the
    // panel must not cover it.
    expect_notice_apart({"POPUP_PAUSE/PANEL", "BUTTON_PAUSE"});
    ASSERT_TRUE(tap("BUTTON_PAUSE"));

    game().INIT_BONUS();
    frames(1);
    expect_notice_apart({"GIFTBOX"});
    ASSERT_TRUE(tap("GIFTBOX"));
    // No frame runs after the tap, so the reward popup has to be in place as soon as the gift box
    // is tapped.
    expect_notice_apart({"POPUP_REWARD/PANEL"});
}

TEST_F(Layout, with_the_menu_open_a_notice_stands_in_the_header_clear_of_the_counters_and_the_close_button) {
    start_at_level(30);
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_030"));
    frames(1);
    ASSERT_TRUE(tap("BUTTON_MENU"));
    frames(1);  // the overlays follow the menu in the next frame
    // The menu's title has to give up its place, since the notice now stands in the same header.
    EXPECT_FALSE(shown("MENU_FRAME/BACKGROUND/LABEL_TITLE"));
    const Named header = part("MENU_FRAME/BACKGROUND/HEADER");
    const Named shown_notice = notice();
    // The notice may stick out by one pixel at the top and at the bottom: a header from 0 to 100
    // accepts a notice from -1 to 101.
    EXPECT_GE(shown_notice.second.y0, header.second.y0 - 1) << "inside the header strip";
    EXPECT_LE(shown_notice.second.y1, header.second.y1 + 1) << "inside the header strip";
    expect_apart({shown_notice, part("BUTTON_BACK"), part("MENU_TOWER/GOODS/BOX_GOLD"),
                  part("MENU_TOWER/GOODS/BOX_TICKET"), part("EQUIP_SLOTS/2_SELL_0")});
}

TEST_F(Layout, the_log_stays_clear_of_the_info_panels_and_the_gift_box) {
    start_at_level(1);
    o()._ROUND = 9;
    for (int i = 0; i < 4; ++i) game().CREATE_LOG(i == 3 ? "HEAL_FAIL" : "CREATE_TOWER");
    game().INIT_INFO();
    game().INIT_BONUS();
    frames(1);
    std::vector<Named> parts = {part("INFO_MONSTER_1"), part("INFO_BOSS_1"), part("GIFTBOX")};
    for (const auto& entry : o().PARENT_LOG->children())
        if (entry->alive()) parts.push_back({entry->name(), rect_of(*entry)});
    // Three panels and four log entries make seven. The count stops the test from passing when an
    // entry was never created or is no longer alive.
    ASSERT_EQ(parts.size(), 7u);
    // The panels are compared among themselves once, then each log entry joins them on its own.
    // Entries are therefore not compared with one another.
    expect_apart({parts[0], parts[1], parts[2]});
    for (size_t i = 3; i < parts.size(); ++i) expect_apart({parts[0], parts[1], parts[2], parts[i]});
}

TEST_F(Layout, the_select_popup_leaves_the_equip_slots_in_sight_and_marks_the_slot_it_fills) {
    start_quiet();
    // Slot 4 must be open before it can be tapped to be filled. The flags are set first and
    // SET_EQUIP() is called after them.
    for (int i = 2; i <= 4; ++i) o().EQUIP[i] = true;
    game().SET_EQUIP();
    ASSERT_TRUE(tap("BUTTON_MENU"));
    ASSERT_TRUE(tap("EQUIP_SLOTS/2_SELL_4"));
    ASSERT_TRUE(shown("POPUP_SELECT"));
    frames(1);
    const Named panel = part("POPUP_SELECT/PANEL");
    // All ten slots are checked, the locked ones included, since the panel must leave the whole
    // row visible.
    for (int i = 0; i < 10; ++i) expect_apart({panel, part("EQUIP_SLOTS/2_SELL_" + std::to_string(i))});
    expect_apart({panel, part("MENU_TOWER/3_LABEL_EPIC/CELLS/2_SELL_0")});
    const Rect mark = part("POPUP_SELECT_BACK/SLOT_MARK").second;
    const Rect slot = part("EQUIP_SLOTS/2_SELL_4").second;
    // Centres are compared, not edges, so the mark may be larger than the slot it frames. Half a
    // pixel of difference is allowed.
    EXPECT_NEAR((mark.x0 + mark.x1) / 2, (slot.x0 + slot.x1) / 2, 0.5f);
    EXPECT_NEAR((mark.y0 + mark.y1) / 2, (slot.y0 + slot.y1) / 2, 0.5f);
    // The player's slot numbers start at one, so index 4 reads as slot 5.
    EXPECT_EQ(label("POPUP_SELECT/LABEL_TITLE"), "5번 슬롯에 장착할 타워를 고르세요");
}

TEST_F(Layout, the_control_bar_keeps_the_draw_button_clear_of_the_log_and_a_notice_at_x1_and_x4) {
    start_at_level(30);
    run(popup().OPEN_POPUP_NOTICE_GOLD("LEVEL_030"));
    // The speed button is tapped until the factor fits: none or more taps for x1, then three more
    // from x1 to x4.
    for (int speed : {1, 4}) {
        while (o()._GAME_SPEED != speed) ASSERT_TRUE(tap("BUTTON_SPEED"));
        for (int i = 0; i < 4; ++i) game().CREATE_LOG(i == 3 ? "FAIL_GOLD" : "CREATE_TOWER");
        frames(1);
        SCOPED_TRACE(speed);
        // The draw button, the menu button, the notice and the log: apart from each other and from
        // every other control of the bar and its caption.
        std::vector<Named> apart = {notice(), part("HUD_BOTTOM/BUTTON_CREATE_TOWER"), part("BUTTON_MENU")};
        for (const auto& entry : o().PARENT_LOG->children())
            if (entry->alive()) apart.push_back({entry->name(), rect_of(*entry)});
        expect_apart(apart);
        // The other controls and captions are checked only against the list above, not against
        // each other.
        for (const char* other : {"BUTTON_SPEED", "BUTTON_SPEED_CAPTION", "BUTTON_PAUSE",
                                  "BUTTON_PAUSE/SPRITE_PUASE/LABEL_CAPTION", "BUTTON_HEAL",
                                  "BUTTON_HEAL_CAPTION", "BUTTON_FEVER", "BUTTON_FEVER_CAPTION"}) {
            const Named bar_part = part(other);
            for (const Named& a : apart)
                EXPECT_FALSE(a.second.overlaps(bar_part.second)) << a.first << " overlaps " << other;
        }
        EXPECT_TRUE(tap("HUD_BOTTOM/BUTTON_CREATE_TOWER")) << "nothing lies over it";
    }
}

TEST_F(Layout, notices_keep_off_the_result_and_still_run_out_behind_it) {
    start_at_level(1);  // no level notice of its own
    run(popup().OPEN_POPUP_NOTICE_MISSION("MISSION_4"));
    frames(1);
    popup().OPEN_POPUP_RESULT();
    frames(1);
    // shown() and active_self() answer differently here: the notice is out of sight behind the
    // result while its own active flag stays set. Clearing that flag early would pass the first
    // check and fail the second.
    EXPECT_FALSE(shown("POPUP_NOTICE_MISSION"));
    EXPECT_TRUE(popup().POPUP_NOTICE_MISSION->active_self()) << "its routine still holds it";
    // Three seconds are enough for the notice's routine to finish and clear the flag itself,
    // although nobody can see it.
    seconds(3);
    EXPECT_FALSE(popup().POPUP_NOTICE_MISSION->active_self());
}

TEST_F(Layout, a_tap_on_the_monster_counter_shows_the_round_and_its_boss_apart_from_the_counters) {
    start_at_level(1);
    o()._ROUND = 13;
    ASSERT_TRUE(tap("HUD_TOP/BOX_MONSTER"));
    frames(1);
    // The title counts from one, so _ROUND 13 reads as 14.
    EXPECT_EQ(label("INFO_MONSTER_2/3_TITLE/LABEL"), "14");
    std::vector<Named> parts = hud();
    parts.push_back(part("INFO_MONSTER_2"));
    parts.push_back(part("INFO_BOSS_2"));
    expect_apart(parts);
    ASSERT_TRUE(tap("HUD_TOP/BOX_MONSTER"));  // while they are on show, a tap adds none
    EXPECT_EQ(o().PARENT_INFO->child_count(), 3u);
}
