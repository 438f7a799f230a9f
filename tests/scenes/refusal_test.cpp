// Controls that cannot act look disabled, hear a refusal instead of the click, and say why in the
// gold notice: shortages name how much more they need, taps in a row never queue up notices.
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_fixture.h"
#include "combat/mng_tower.h"
#include "engine/ui/button.h"
#include "platform/profile_store.h"

using namespace rimguard;

namespace {

// A refusal shows on a button in two ways that are read separately: refusing() asks for its state,
// and face() for the sprite it wears at rest. Both need a path to an existing node with a Button.
struct Refusal : rimguard::testing::BattleTest {
    Refusal() { use_inert_monsters(); }
    bool refusing(const std::string& path) { return node(path)->get<engine::Button>()->refusing(); }
    std::string face(const std::string& path) { return node(path)->get<engine::Button>()->normal_sprite(); }
    std::string notice_title() { return label("POPUP_NOTICE_GOLD/LABEL_TITLE"); }
    std::string notice_text() { return label("POPUP_NOTICE_GOLD/LABEL_TEXT"); }
    bool notice_shown() { return shown("POPUP_NOTICE_GOLD"); }
    // Two seconds outlast the notice, so the next check cannot read an old one. The ASSERT leaves
    // only this helper when it fails; the calling test carries on.
    void close_notice() {
        seconds(2);
        ASSERT_FALSE(notice_shown());
    }
};

}  // namespace

TEST_F(Refusal, every_shortage_says_how_much_more_it_needs_and_acts_once_there_is_enough) {
    load_and_start();
    // These balances fix the shortages named below: with 3 tickets the reroll lacks 2 of 5 and the
    // box 87 of 90, and with 20 diamonds the shop lacks 5 of 25.
    platform::profile().set_int("USER_TICKET", 3);
    platform::profile().set_int("USER_DIAMOND", 20);
    ASSERT_TRUE(tap("BUTTON_MENU"));
    // The text is only the beginning of what the notice must say. The upgrade case gives just the
    // opening markup and so leaves its amount open.
    struct Case {
        const char* page;  // the menu page button, or "" for the battle screen
        const char* control;
        int gold;
        const char* title;
        const char* text;
    } cases[] = {
        {"", "BUTTON_HEAL", 10, "골드가 부족해요",
         "[FFC60B]6 골드[-]가 더 필요해요"},  // a heal needs 16 on hand
        {"2_ICON_TOWER", "MENU_TOWER/BUTTON_CREATE_TOWER", 4, "골드가 부족해요",
         "[FFC60B]6 골드[-]가 더 필요해요"},
        {"2_ICON_TOWER", "MENU_TOWER/BUTTON_REROLL", 0, "티켓이 부족해요", "[FFC60B]2 티켓[-]이 더 필요해요"},
        {"2_ICON_TOWER", "3_BOX_1", 0, "티켓이 부족해요", "[FFC60B]87 티켓[-]이 더 필요해요"},
        {"2_ICON_UPGADE", "MENU_UPGRADE/3_LABEL_NORMAL", 0, "골드가 부족해요", "[FFC60B]"},
        {"2_ICON_SHOP", "MENU_SHOP/3_LABEL_RARE", 0, "다이아가 부족해요",
         "[FFC60B]5 다이아[-]가 더 필요해요"},
    };
    for (const Case& c : cases) {
        // The menu is open when each case begins, so a battle screen case closes it first. The
        // base is also damaged, because at full health the heal would be refused for another
        // reason than gold.
        if (std::string(c.page).empty()) {
            ASSERT_TRUE(tap("BUTTON_BACK"));
            tower()._HP = 50;
        } else {
            ASSERT_TRUE(tap(c.page));
        }
        // The gold is set once the right screen is up, and one frame then lets the button take on
        // its refusing state.
        game().SET_MONEY(c.gold);
        frames(1);
        EXPECT_TRUE(refusing(c.control)) << c.control;
        // Both balances are noted before the tap, so a refusal that still takes tickets or
        // diamonds is caught.
        const int tickets = platform::profile().get_int("USER_TICKET");
        const int diamonds = platform::profile().get_int("USER_DIAMOND");
        ASSERT_TRUE(tap(c.control)) << c.control;
        EXPECT_TRUE(notice_shown()) << c.control;
        EXPECT_EQ(notice_title(), c.title) << c.control;
        // rfind() with position 0 can match only at the start, so a result of 0 means that the
        // notice begins with the expected text.
        EXPECT_EQ(notice_text().rfind(c.text, 0), 0u) << c.control << ": " << notice_text();
        EXPECT_EQ(o()._MONEY, c.gold) << c.control << " spent nothing";
        EXPECT_EQ(platform::profile().get_int("USER_TICKET"), tickets) << c.control;
        EXPECT_EQ(platform::profile().get_int("USER_DIAMOND"), diamonds) << c.control;
        close_notice();
        // The menu is opened again because the next case looks for its page button there.
        if (std::string(c.page).empty()) {
            ASSERT_TRUE(tap("BUTTON_MENU"));
        }
    }
    // With enough, the same controls act and look and sound as ever.
    game().SET_MONEY(500);
    platform::profile().set_int("USER_TICKET", 500);
    ASSERT_TRUE(tap("2_ICON_TOWER"));
    frames(1);
    EXPECT_FALSE(refusing("MENU_TOWER/BUTTON_CREATE_TOWER"));
    EXPECT_EQ(face("MENU_TOWER/BUTTON_CREATE_TOWER"), "UI_BUTTON");
    ASSERT_TRUE(tap("MENU_TOWER/BUTTON_CREATE_TOWER"));
    // One tower costs 10: 500 - 10 = 490. The same price gave the shortage of 6 with 4 gold above.
    EXPECT_EQ(o()._MONEY, 490);
    EXPECT_FALSE(notice_shown());
}

TEST_F(Refusal, a_full_base_and_an_empty_fever_gauge_say_so_and_the_heal_button_is_dimmed) {
    load_and_start();
    // There is gold enough for a heal, so full health is the only reason left to refuse it.
    game().SET_MONEY(100);
    frames(1);
    engine::Sprite* heal = node("BUTTON_HEAL")->get<engine::Sprite>();
    EXPECT_TRUE(refusing("BUTTON_HEAL")) << "the base starts at full health";
    EXPECT_LT(heal->color.r, 0.5f);
    ASSERT_TRUE(tap("BUTTON_HEAL"));
    EXPECT_EQ(notice_title(), "기지 체력이 가득 찼어요");
    EXPECT_EQ(o()._MONEY, 100);
    // Twenty points of damage give the heal something to do, and the button must return to its
    // full colour after one frame.
    tower()._HP = tower()._HP_MAX - 20;
    frames(1);
    EXPECT_FALSE(refusing("BUTTON_HEAL"));
    EXPECT_EQ(heal->color.r, 1.0f);
    close_notice();

    // A full gauge before the spawn phase: the fever waits for the monsters.
    EXPECT_TRUE(refusing("BUTTON_FEVER"));
    ASSERT_TRUE(tap("BUTTON_FEVER"));
    EXPECT_EQ(notice_title(), "지금은 피버를 쓸 수 없어요");
    close_notice();
    // With 120 of the 200 kills the gauge itself becomes the reason, and the text shows how far it
    // has got.
    o()._FEVER_COUNT = 120;
    ASSERT_TRUE(tap("BUTTON_FEVER"));
    EXPECT_EQ(notice_title(), "피버 게이지가 아직 차지 않았어요");
    EXPECT_EQ(notice_text(), "[FFC60B]120 / 200[-] 처치");
}

TEST_F(Refusal, taps_in_a_row_show_one_notice_with_the_latest_reason_for_its_full_time) {
    load_and_start();
    game().SET_MONEY(0);
    frames(1);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(tap("HUD_BOTTOM/BUTTON_CREATE_TOWER"));
    // The price is 10, so the reason changes from 10 missing to 7 missing. The later tap must
    // replace the text, not keep the first one.
    game().SET_MONEY(3);
    seconds(1);
    ASSERT_TRUE(tap("HUD_BOTTOM/BUTTON_CREATE_TOWER"));
    EXPECT_EQ(notice_text(), "[FFC60B]7 골드[-]가 더 필요해요");
    // This is 2.2 seconds after the first taps but 1.2 after the last. The check half a second
    // later, at 1.7, finds the notice gone, so without a restart it would have ended before now.
    seconds(1.2);
    EXPECT_TRUE(notice_shown()) << "the last tap started the time again";
    seconds(0.5);
    EXPECT_FALSE(notice_shown());
    // Six taps were refused. Had they queued up notices, another one would come up during these
    // three seconds.
    seconds(3);
    EXPECT_FALSE(notice_shown()) << "no notice was queued behind it";
}

TEST_F(Refusal, the_tower_popup_refuses_a_merge_without_three_and_anything_with_none_held) {
    load_and_start();
    ASSERT_TRUE(tap("BUTTON_MENU"));
    // Two is one short of a merge, yet enough to equip or sell, so only one of the three buttons
    // may look disabled.
    o().NORMAL_TOWER[1] = 2;
    ASSERT_TRUE(tap("MENU_TOWER/3_LABEL_NORMAL/2_SELL_1"));
    frames(1);
    EXPECT_EQ(face("POPUP_TOWER/BUTTON_MERGE"), "UI_BUTTON_DISABLED");
    EXPECT_EQ(face("POPUP_TOWER/BUTTON_EQUIP"), "UI_BUTTON");
    EXPECT_EQ(face("POPUP_TOWER/BUTTON_SELL"), "UI_BUTTON");
    ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_MERGE"));
    EXPECT_EQ(notice_text(), "합성하려면 같은 타워 3개가 필요해요");
    EXPECT_EQ(o().NORMAL_TOWER[1], 2);
    close_notice();

    ASSERT_TRUE(tap("MENU_TOWER/3_LABEL_NORMAL/2_SELL_3"));  // none held
    frames(1);
    for (const char* b : {"POPUP_TOWER/BUTTON_EQUIP", "POPUP_TOWER/BUTTON_MERGE", "POPUP_TOWER/BUTTON_SELL"})
        EXPECT_TRUE(refusing(b)) << b;
    // Selling a tower that is not held must pay nothing, so the gold is compared with its value
    // before the tap.
    const int gold = o()._MONEY;
    ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_SELL"));
    EXPECT_EQ(notice_title(), "판매할 타워가 없어요");
    EXPECT_EQ(o()._MONEY, gold);
}

// An equip that happens closes the popup; a refused one leaves it open, so the player can merge or
// sell instead.
TEST_F(Refusal, a_refused_equip_keeps_the_tower_popup_open) {
    load_and_start();
    ASSERT_TRUE(tap("BUTTON_MENU"));
    o().NORMAL_TOWER[1] = 3;
    for (int slot : {0, 1}) {  // the two slots open at the start
        // An equip that works closes the popup, so it has to be opened again for each slot.
        ASSERT_TRUE(tap("MENU_TOWER/3_LABEL_NORMAL/2_SELL_1"));
        ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_EQUIP"));
        EXPECT_FALSE(shown("POPUP_TOWER")) << slot;
        // An empty slot holds the text "NULL", not a null pointer.
        EXPECT_NE(tower().EQUIP_TOWER[slot], "NULL") << slot;
    }
    ASSERT_TRUE(tap("MENU_TOWER/3_LABEL_NORMAL/2_SELL_1"));
    ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_EQUIP"));
    EXPECT_EQ(notice_title(), "빈 장착 슬롯이 없어요");
    EXPECT_TRUE(shown("POPUP_TOWER"));
    // Three were held and two went into the slots, which leaves one. A refused equip that still
    // used up a tower would leave none.
    EXPECT_EQ(o().NORMAL_TOWER[1], 1);
    close_notice();

    ASSERT_TRUE(tap("MENU_TOWER/3_LABEL_NORMAL/2_SELL_3"));  // none held
    ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_EQUIP"));
    // Both reasons apply now, as the open slots are full and no such tower is held. The missing
    // tower is the one that must be named.
    EXPECT_EQ(notice_title(), "보유한 타워가 없어요");
    EXPECT_TRUE(shown("POPUP_TOWER"));
}
