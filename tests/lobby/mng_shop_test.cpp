// The lobby shop: ticket packs at their prices, the relic draw's jump and duplicate rules, the
// diamond and video draws, the reveal, and the shop closed once every relic is at level 5.
#include <cstdint>

#include "core/mng_exp.h"
#include "core/mng_relic.h"
#include "core/number_text.h"
#include "engine/ui/button.h"
#include "lobby/lobby_fixture.h"
#include "platform/context.h"
#include "support/one_batch.h"
#include "support/recording_store.h"

using namespace rimguard;
using rimguard::testing::LobbyTest;

namespace {

// Set the profile keys first, then call open_shop(), then change anything in the running scene:
// opening rebuilds the lobby, so edits to its components made earlier would be lost.
struct LobbyShopTest : LobbyTest {
    // The lobby online with the shop open on a page.
    void open_shop(const std::string& tab = "TAB_SHOP_RELIC") {
        // Offline, a product answers with RESULT_INTERNET instead of its prompt, so the helper
        // goes online before anything is tapped.
        online(true);
        open_seen();
        ASSERT_TRUE(tap("BUTTON_SHOP"));
        ASSERT_TRUE(tap(tab));
    }
    // Relic rows of its own for a test that counts experience, whatever the shipped balance
    // table holds.
    void own_relic_rows() {
        // Works on the component of the scene now open, so it must follow open_shop() and be
        // repeated after each reopening. The limits derived from the rows are refreshed last, once
        // the new rows are in.
        MNG_EXP* exp = MNG_EXP::H();
        ASSERT_NE(exp, nullptr);
        constexpr int32_t rows[relic_level_rows] = {10, 20, 40, 70, 110, 150};
        for (int k = 0; k < relic_level_rows; ++k) exp->_RELIC[k]._MAX_EXP = rows[k];
        exp->REFRESH_RELIC_EXP();
    }
    // Only relic n can be drawn: every other is at level 5.
    void only_relic(int n, int level, int exp = 0) {
        // Touches the profile only, so call it before open_shop(). Relics at level 5 are left out
        // of the draw, which makes an otherwise random pick certain.
        std::array<int, 8> levels;
        levels.fill(5);
        levels[n] = level;
        set_relics(levels);
        set_key("RELIC_EXP_" + std::to_string(n), exp);
    }
};

}  // namespace

// Each pack is bought twice, at its exact price and one diamond short. For the first pack, 20
// diamonds leave 0 and turn 7 tickets into 157, while 19 stay 19 and the tickets stay 7.
TEST_F(LobbyShopTest, a_ticket_pack_needs_exactly_its_price_and_a_diamond_less_buys_nothing) {
    struct Pack {
        const char* node;
        int price, tickets;
    } packs[] = {{"4_PRODUCT_0", 20, 150},
                 {"4_PRODUCT_1", 50, 400},
                 {"4_PRODUCT_2", 140, 1200},
                 {"4_PRODUCT_3", 410, 3800}};
    for (const Pack& p : packs) {
        for (int diamonds : {p.price, p.price - 1}) {
            set_key("USER_DIAMOND", diamonds);
            set_key("USER_TICKET", 7);
            open_shop("TAB_SHOP_TICKET");
            ASSERT_TRUE(tap(std::string("SHOP_TICKET/") + p.node));
            EXPECT_EQ(label("RESULT_BUY/LABEL_BUY"), "다이아 " + rimguard::grouped(p.price) + "개로 티켓 " +
                                                         rimguard::grouped(p.tickets) + "장을 살까요?");
            ASSERT_TRUE(tap("RESULT_BUY/5_BUY"));
            frames(1);
            const bool enough = diamonds == p.price;
            SCOPED_TRACE(std::string(p.node) + " with " + std::to_string(diamonds));
            EXPECT_EQ(key("USER_DIAMOND"), enough ? 0 : diamonds);
            EXPECT_EQ(key("USER_TICKET"), enough ? 7 + p.tickets : 7);
            EXPECT_EQ(shown("RESULT_SUCCESS"), enough);
            EXPECT_EQ(shown("RESULT_FAIL"), !enough);
            EXPECT_EQ(label("LABEL_DIAMOND"), enough ? "0" : rimguard::grouped(diamonds));
            EXPECT_EQ(label("LABEL_TICKET"), rimguard::grouped(enough ? 7 + p.tickets : 7));
            EXPECT_EQ(cloud.uploads, 1);  // the redraw and the upload run either way
            // The double outlives the reopened scene, so its count has to start from zero for the
            // next purchase.
            cloud.uploads = 0;
        }
    }
}

// 3800 tickets on INT32_MAX - 100 would pass the top by 3700. The count stops at 2147483647 and
// the pack still costs its full 410 diamonds.
TEST_F(LobbyShopTest, a_pack_bought_on_a_ticket_count_near_the_top_fills_it_and_never_wraps) {
    set_key("USER_DIAMOND", 410);
    set_key("USER_TICKET", INT32_MAX - 100);
    open_shop("TAB_SHOP_TICKET");
    ASSERT_TRUE(tap("SHOP_TICKET/4_PRODUCT_3"));
    ASSERT_TRUE(tap("RESULT_BUY/5_BUY"));
    frames(1);
    EXPECT_EQ(key("USER_TICKET"), INT32_MAX);
    EXPECT_EQ(key("USER_DIAMOND"), 0);
    EXPECT_EQ(label("LABEL_TICKET"), "2,147,483,647");
}

TEST_F(LobbyShopTest,
       cancelling_a_purchase_by_button_or_back_key_changes_nothing_and_offline_no_prompt_opens) {
    for (bool by_back_key : {false, true}) {
        set_key("USER_DIAMOND", 500);
        open_shop("TAB_SHOP_TICKET");
        ASSERT_TRUE(tap("SHOP_TICKET/4_PRODUCT_3"));
        if (by_back_key)
            back();
        else
            ASSERT_TRUE(tap("RESULT_BUY/5_CANCEL"));
        // Gives the cancelled purchase time to finish, so that a payment or an upload coming a
        // frame late would be caught below.
        frames(2);
        EXPECT_FALSE(shown("RESULT_BUY"));
        EXPECT_EQ(key("USER_DIAMOND"), 500);
        // The ticket key is not set in this test, and the store reads an absent key as 0.
        EXPECT_EQ(key("USER_TICKET"), 0);
        EXPECT_EQ(cloud.uploads, 0);
        EXPECT_FALSE(shown("RESULT_SUCCESS") || shown("RESULT_FAIL"));
    }
    // The connection goes while the shop is already open, so the products must look at it on the
    // tap, not only when the shop opens.
    online(false);
    for (const char* product : {"SHOP_TICKET/4_PRODUCT_0"}) {
        ASSERT_TRUE(tap(product));
        EXPECT_TRUE(shown("RESULT_INTERNET"));
        EXPECT_FALSE(shown("RESULT_BUY"));
        ASSERT_TRUE(tap("RESULT_INTERNET/BUTTON_OK"));
    }
    ASSERT_TRUE(tap("TAB_SHOP_RELIC"));
    for (const char* product : {"SHOP_RELIC/4_PRODUCT_0", "SHOP_RELIC/4_PRODUCT_1"}) {
        ASSERT_TRUE(tap(product));
        EXPECT_TRUE(shown("RESULT_INTERNET")) << product;
        EXPECT_FALSE(shown("RESULT_BUY")) << product;
        ASSERT_TRUE(tap("RESULT_INTERNET/BUTTON_OK"));
    }
    EXPECT_EQ(video.shown, 0);
}

// The cases are the first and last roll of each grade: NORMAL holds 0 to 704, so 705 rolls, MAGIC
// 205, RARE 55, UNIQUE 27 and EPIC 8, together 1000. Moving a border by one breaks a case on
// either side of it.
TEST_F(LobbyShopTest, the_grade_roll_follows_the_shares_of_a_thousand) {
    struct Case {
        int roll;
        const char* grade;
    } cases[] = {{0, "NORMAL"}, {704, "NORMAL"}, {705, "MAGIC"},  {909, "MAGIC"}, {910, "RARE"},
                 {964, "RARE"}, {965, "UNIQUE"}, {991, "UNIQUE"}, {992, "EPIC"},  {999, "EPIC"}};
    for (const Case& c : cases) {
        ASSERT_NE(grade_of_roll(c.roll), nullptr) << c.roll;
        EXPECT_EQ(grade_of_roll(c.roll)->name, c.grade) << c.roll;
    }
    // Rolls just outside 0 to 999 give no grade, so a caller gets null and not the nearest one.
    EXPECT_EQ(grade_of_roll(-1), nullptr);
    EXPECT_EQ(grade_of_roll(1000), nullptr);
}

// Only relic 4 can be drawn and the grade is passed in, so nothing is left to chance. From level 2
// with 3 experience, NORMAL gives 13 and MAGIC, equal to the level, gives 18; RARE jumps to 3. A
// relic not yet owned jumps on any grade.
TEST_F(LobbyShopTest, a_draw_above_the_relics_level_jumps_to_it_and_one_at_or_below_gives_relic_experience) {
    struct Case {
        int level, exp;
        const char* grade;
        int level_after;
        std::string outcome;
    } cases[] = {
        {2, 3, "NORMAL", 2, "유물 경험치 +10 획득!"}, {2, 3, "MAGIC", 2, "유물 경험치 +15 획득!"},
        {2, 3, "RARE", 3, "최고 등급 획득!"},         {1, 9, "EPIC", 5, "최고 등급 획득!"},
        {0, 0, "NORMAL", 1, "최고 등급 획득!"},       {0, 0, "MAGIC", 2, "최고 등급 획득!"},
        {0, 0, "RARE", 3, "최고 등급 획득!"},         {0, 0, "UNIQUE", 4, "최고 등급 획득!"},
        {0, 0, "EPIC", 5, "최고 등급 획득!"},
    };
    for (const Case& c : cases) {
        only_relic(4, c.level, c.exp);
        open_shop();
        // Row 2 here is 40, so neither 13 nor 18 experience raises the level 2 relic by itself.
        // With the shipped rows a gain might do so and blur the difference from a jump.
        own_relic_rows();
        SCOPED_TRACE(std::to_string(c.level) + " drawn " + c.grade);
        ASSERT_TRUE(shop().BUY_SET_RELIC(c.grade));
        EXPECT_EQ(shop()._RANDOM, 4);
        EXPECT_EQ(shop()._NAME_RELIC, "3_RELIC_BOARD_4");
        EXPECT_EQ(key("RELIC_LEVEL_4"), c.level_after);
        const bool jumped = c.level_after > c.level;
        const int gain = std::string(c.grade) == "NORMAL" ? 10 : 15;
        // A jump does not carry the old experience over but starts the new level at 1: the relic
        // at level 1 with 9 experience ends at level 5 with 1.
        EXPECT_EQ(key("RELIC_EXP_4"), jumped ? 1 : c.exp + gain);
        EXPECT_EQ(label("RESULT_RELIC/LABEL_GRADE"), find_grade(c.grade)->text);
        EXPECT_EQ(label("RESULT_RELIC/LABEL_OUTCOME"), c.outcome);
        // The effect is described at the level after the draw, so the text must be written once
        // the new level is stored.
        EXPECT_EQ(label("RESULT_RELIC/LABEL_EFFECT"), relic_description(4, key("RELIC_LEVEL_4")));
        EXPECT_EQ(node("RESULT_RELIC/PICTURE")->get<engine::Sprite>()->sprite_name, "OBJECT_RELIC_4");
        EXPECT_EQ(node("RESULT_RELIC/PICTURE/GEM")->get<engine::Sprite>()->sprite_name,
                  std::string("OBJECT_GEM_") + c.grade);
        EXPECT_TRUE(shown("RESULT_RELIC_EFFECT"));
    }
}

// The draw finds the result's parts by name: a layout in another order still gets every text.
TEST_F(LobbyShopTest, the_draws_result_writes_its_parts_whatever_order_the_layout_gives_them) {
    only_relic(4, 0, 0);
    open_shop();
    engine::Node* result = node("RESULT_RELIC");
    ASSERT_NE(result, nullptr);
    const size_t count = result->child_count();
    // Moves the last child to place i each time, which reverses the order: A, B, C becomes C, A,
    // B, then C, B, A. The count stays the same because nothing is added or removed.
    for (size_t i = 0; i < count; ++i) result->child(count - 1)->set_sibling_index(static_cast<int>(i));
    ASSERT_TRUE(shop().BUY_SET_RELIC("RARE"));
    EXPECT_EQ(label("RESULT_RELIC/LABEL_GRADE"), find_grade("RARE")->text);
    EXPECT_EQ(label("RESULT_RELIC/LABEL_OUTCOME"), "최고 등급 획득!");
    EXPECT_EQ(node("RESULT_RELIC/PICTURE")->get<engine::Sprite>()->sprite_name, "OBJECT_RELIC_4");
    EXPECT_EQ(node("RESULT_RELIC/PICTURE/GEM")->get<engine::Sprite>()->sprite_name, "OBJECT_GEM_RARE");
}

// Relic 6 must stay below level 5 for all twenty draws, or there would be nothing left to draw.
// Twenty NORMAL duplicates give 200 experience, less than the 20 + 40 + 70 + 110 = 240 of rows 1
// to 4 in own_relic_rows().
TEST_F(LobbyShopTest, with_seven_relics_at_level_five_every_draw_lands_on_the_eighth) {
    only_relic(6, 1);
    open_shop();
    own_relic_rows();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(shop().BUY_SET_RELIC("NORMAL"));
        EXPECT_EQ(shop()._RANDOM, 6);
    }
}

TEST_F(LobbyShopTest, the_diamond_draw_takes_exactly_three_hundred_and_with_fewer_keeps_them) {
    for (int diamonds : {300, 299}) {
        only_relic(2, 0);
        set_key("USER_DIAMOND", diamonds);
        open_shop();
        ASSERT_TRUE(tap("SHOP_RELIC/4_PRODUCT_1"));
        ASSERT_TRUE(tap("RESULT_BUY/5_BUY"));
        frames(2);
        const bool paid = diamonds == 300;
        EXPECT_EQ(key("USER_DIAMOND"), paid ? 0 : 299) << diamonds;
        // The grade is left to chance here, so the test asks only whether the level rose from 0,
        // which any grade brings about.
        EXPECT_EQ(key("RELIC_LEVEL_2") > 0, paid) << diamonds;
        EXPECT_EQ(shown("RESULT_RELIC_EFFECT"), paid) << diamonds;
        EXPECT_EQ(shown("RESULT_FAIL"), !paid) << diamonds;
        // The label can be read even when its cover is hidden, so this holds for the paid draw and
        // the failed one alike.
        EXPECT_EQ(label("3_RELIC_BOARD_2/SPRITE_RELIC_COVER/LABEL_COVER"), "미보유");
        EXPECT_EQ(node("3_RELIC_BOARD_2/SPRITE_RELIC_COVER")->active_self(), !paid) << diamonds;
        // As with the ticket packs, the upload is sent whether or not the diamonds were enough.
        EXPECT_EQ(cloud.uploads, 1) << diamonds;
        cloud.uploads = 0;
    }
}

TEST_F(LobbyShopTest, the_reveal_opens_the_result_after_its_burst_and_the_result_closes_by_its_button) {
    only_relic(0, 0);
    set_key("USER_DIAMOND", 300);
    open_shop();
    ASSERT_TRUE(tap("SHOP_RELIC/4_PRODUCT_1"));
    ASSERT_TRUE(tap("RESULT_BUY/5_BUY"));
    frames(2);
    ASSERT_TRUE(tap("RESULT_RELIC_EFFECT/CLOSED"));
    EXPECT_TRUE(shown("RESULT_RELIC_EFFECT/EFFECT"));
    EXPECT_FALSE(shown("RESULT_RELIC_EFFECT/CLOSED"));
    EXPECT_EQ(node("RESULT_RELIC_EFFECT/EFFECT")->get<engine::Sprite>()->sprite_name, "SHOP_EFFECT_1_00");
    // Half a second in, the burst must still be running; with the 0.15 seconds after it, it must
    // be over. The two checks hold the length between these marks without fixing the exact frame.
    seconds(0.5);
    EXPECT_FALSE(shown("RESULT_RELIC"));
    seconds(0.15);
    EXPECT_FALSE(shown("RESULT_RELIC_EFFECT"));
    EXPECT_TRUE(shown("RESULT_RELIC"));
    // Its parent is hidden by now, so shown() would say false; the node's own flag tells whether
    // it was reset.
    EXPECT_TRUE(node("RESULT_RELIC_EFFECT/CLOSED")->active_self());  // ready for the next draw
    ASSERT_TRUE(tap("RESULT_RELIC/BUTTON_OK"));
    EXPECT_FALSE(shown("RESULT_RELIC"));
    // The drawn grade is random, so the expected level is taken from the profile.
    EXPECT_EQ(label("3_RELIC_BOARD_0/LABEL_RELIC_LEVEL"), "Lv " + std::to_string(key("RELIC_LEVEL_0")));
}

TEST_F(LobbyShopTest, once_the_last_relic_reaches_level_five_both_products_close_and_a_draw_takes_nothing) {
    // One relic left, at level 4 one experience short: any draw lifts it to 5.
    only_relic(3, 4, exp_tables().RELIC[4]._MAX_EXP - 1);
    set_key("USER_DIAMOND", 900);
    open_shop();
    // Counts the relics that can still be drawn: one now, and 0 after the purchase below closes
    // the products.
    EXPECT_EQ(lobby()._COUNT, 1);
    EXPECT_EQ(label("SHOP_RELIC/4_PRODUCT_0/LABEL_CAPTION"), kVideoDrawCaption);
    ASSERT_TRUE(tap("SHOP_RELIC/4_PRODUCT_1"));
    ASSERT_TRUE(tap("RESULT_BUY/5_BUY"));
    frames(2);
    ASSERT_EQ(key("RELIC_LEVEL_3"), 5);
    // The reveal is put away by hand, without playing it, so that the later checks can tell
    // whether a new one opens.
    show("RESULT_RELIC_EFFECT", false);
    EXPECT_EQ(lobby()._COUNT, 0);
    for (const char* product : {"SHOP_RELIC/4_PRODUCT_0", "SHOP_RELIC/4_PRODUCT_1"}) {
        EXPECT_FALSE(node(product)->get<engine::Button>()->is_enabled) << product;
        EXPECT_LT(node(product)->get<engine::Sprite>()->color.r, 0.6f) << product << " looks sold out";
    }
    EXPECT_EQ(label("SHOP_RELIC/4_PRODUCT_0/LABEL_CAPTION"), "구매 불가");
    engine::Label* price = node("SHOP_RELIC/4_PRODUCT_1/PRICE/LABEL_PRICE")->get<engine::Label>();
    EXPECT_EQ(price->text, "-   ");
    EXPECT_EQ(price->font, lobby().FONT_NANUM_SQUARE);

    // The draw itself is safe too: nothing drawn, nothing shown, nothing paid.
    const int diamonds = key("USER_DIAMOND");
    EXPECT_FALSE(shop().BUY_SET_RELIC("EPIC"));
    EXPECT_FALSE(shown("RESULT_RELIC_EFFECT"));
    // The product's button is disabled and can no longer be tapped, so the purchase routine is
    // started directly. It still opens its prompt, and buying there must leave the diamonds alone.
    shop().start_routine(shop().CO_RELIC());
    ASSERT_TRUE(tap("RESULT_BUY/5_BUY"));
    frames(2);
    EXPECT_EQ(key("USER_DIAMOND"), diamonds);
    EXPECT_FALSE(shown("RESULT_RELIC_EFFECT"));
    video.ready = true;
    // Hands out the reward without going through the product, as if a video had ended after the
    // last relic was finished.
    services::grant_video_reward("REWARD_RELIC");
    EXPECT_FALSE(shown("RESULT_RELIC_EFFECT"));
}

// Readiness counts before the outcome: the first case would finish but is not ready, so no video
// opens and nothing is granted. Of the videos that do open, only the finished one draws.
TEST_F(LobbyShopTest, a_watched_video_grants_one_free_draw_and_a_skipped_or_missing_one_nothing) {
    struct Case {
        bool ready;
        services::VideoOutcome outcome;
        bool drawn;
    } cases[] = {{false, services::VideoOutcome::Finished, false},
                 {true, services::VideoOutcome::Skipped, false},
                 {true, services::VideoOutcome::Failed, false},
                 {true, services::VideoOutcome::Finished, true}};
    for (const Case& c : cases) {
        only_relic(1, 0);
        set_key("USER_DIAMOND", 500);
        video.ready = c.ready;
        video.outcome = c.outcome;
        open_shop();
        ASSERT_TRUE(tap("SHOP_RELIC/4_PRODUCT_0"));
        EXPECT_EQ(key("RELIC_LEVEL_1") > 0, c.drawn);
        EXPECT_EQ(shown("RESULT_RELIC_EFFECT"), c.drawn);
        EXPECT_EQ(key("USER_DIAMOND"), 500);
        // The video draw costs nothing and so starts without asking; the diamonds stay at 500 for
        // the same reason.
        EXPECT_FALSE(shown("RESULT_BUY"));
    }
}

// [SECTION] every purchase is one write

namespace {

// One way of buying, with the state of relic 2 before it. Without a prompt the reward is granted
// directly, as at the end of a video.
struct ShopPurchase {
    const char* name;
    const char* tab;
    const char* product;
    bool prompt;                 // answered with "5_BUY"
    int relic_level, relic_exp;  // relic 2, the only one that can be drawn
};

const ShopPurchase shop_purchases[] = {
    {"the diamond draw of a new relic", "TAB_SHOP_RELIC", "SHOP_RELIC/4_PRODUCT_1", true, 0, 0},
    {"the diamond draw of a duplicate", "TAB_SHOP_RELIC", "SHOP_RELIC/4_PRODUCT_1", true, 4, 100000},
    {"the video draw", "TAB_SHOP_RELIC", "SHOP_RELIC/4_PRODUCT_0", false, 0, 0},
    {"a ticket pack", "TAB_SHOP_TICKET", "SHOP_TICKET/4_PRODUCT_1", true, 0, 0},
};

}  // namespace

// Each purchase runs twice, on a store that records its writes and on one that refuses them.
// Payment and goods have to go into a single batch, since with separate writes a refusal in
// between could take the diamonds and give nothing.
TEST_F(LobbyShopTest, every_purchase_of_the_shop_is_one_write_and_a_refused_one_does_not_happen) {
    for (const ShopPurchase& c : shop_purchases) {
        for (bool refused : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (refused ? ", refused" : ""));
            only_relic(2, c.relic_level, c.relic_exp);
            set_key("USER_DIAMOND", 500);
            set_key("USER_TICKET", 7);
            video.ready = true;
            open_shop(c.tab);
            if (c.prompt) {
                // The prompt is opened before the store is swapped, so the log holds only what the
                // answer writes.
                ASSERT_TRUE(tap(c.product));
            }
            tests::RecordingStore recording(*store);
            tests::RefusingStore refusing(*store);
            // Both wrappers stand on the fixture's store: accepted writes reach it, and key() can
            // read the result there.
            platform::context().profile =
                refused ? static_cast<platform::ProfileStore*>(&refusing) : &recording;
            if (c.prompt) {
                ASSERT_TRUE(tap("RESULT_BUY/5_BUY"));
            } else {
                services::grant_video_reward("REWARD_RELIC");
            }
            frames(2);
            // Put back before the two wrappers go out of scope at the end of the pass; the context
            // would otherwise keep a pointer to a destroyed object.
            platform::context().profile = store.get();
            // One of the four values is enough: the video draw leaves diamonds and tickets alone
            // and shows only in the relic's level or experience.
            const bool changed = key("USER_DIAMOND") != 500 || key("USER_TICKET") != 7 ||
                                 key("RELIC_LEVEL_2") != c.relic_level || key("RELIC_EXP_2") != c.relic_exp;
            if (!refused) {
                // An empty answer means that the log was one batch; otherwise the text says what
                // was found.
                EXPECT_EQ(tests::not_one_batch(recording.log), "");
                EXPECT_TRUE(changed);
                continue;
            }
            EXPECT_FALSE(changed) << "nothing paid and nothing granted";
            EXPECT_FALSE(shown("RESULT_RELIC_EFFECT"));
            EXPECT_FALSE(shown("RESULT_SUCCESS"));
            // RESULT_FAIL is for too few diamonds. A refused write has its own notice, so the
            // player is not told that money was missing.
            EXPECT_FALSE(shown("RESULT_FAIL"));
            // The screen must match the store: had the lobby drawn the new balance before the
            // write went through, it would show less than 500 here.
            EXPECT_EQ(label("LABEL_DIAMOND"), "500");
            EXPECT_EQ(node("3_RELIC_BOARD_2/SPRITE_RELIC_COVER")->active_self(), c.relic_level == 0);
            ASSERT_TRUE(shown("NOTICE_SAVE"));
            ASSERT_TRUE(tap("NOTICE_SAVE/BUTTON_CLOSE"));
            frames(1);
        }
    }
}
