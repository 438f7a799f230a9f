// Every purchase of the battle (a permanent upgrade, a reroll and an offer of the rolling shop) and
// the result's payment reach the profile as one write; on a profile that refuses the write (a
// full disk) none of them happens, and the player is told progress cannot be saved.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/inventory_fixture.h"
#include "platform/context.h"
#include "support/one_batch.h"
#include "support/recording_store.h"
#include "upgrades/tower_upgrade.h"

using namespace rimguard;
using rimguard::testing::InventoryTest;

namespace {

struct BattlePurchase : InventoryTest {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* granted;  // the profile key the purchase raises, or null
    };
    std::vector<Case> cases() {
        return {
            {"a permanent upgrade",
             [this] { TOWER_UPGRADE::H()->UPGRADE_INFINITY(*node("MENU_SHOP/3_LABEL_MAGIC")); },
             "SHOP_MAGIC"},
            {"a reroll", [this] { game().SET_ROLLING(); }, nullptr},
            {"an offer", [this] { game().BUY_ROLLING(*node("3_BOX_0")); }, nullptr},
        };
    }
    void prepare() {
        store->set_int("USER_DIAMOND", 100);
        store->set_int("USER_TICKET", 500);
        game().INIT_ROLLING();
    }
    int total_owned() {
        int n = 0;
        for (int r = 0; r < 5; ++r)
            for (int c : o().tower_counts(r)) n += c;
        return n;
    }
};

}  // namespace

TEST_F(BattlePurchase, every_purchase_is_one_batch) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        prepare();
        tests::RecordingStore recording(*store);
        platform::context().profile = &recording;
        c.act();
        platform::context().profile = store.get();
        EXPECT_EQ(tests::not_one_batch(recording.log), "");
        EXPECT_TRUE(store->get_int("USER_DIAMOND") < 100 || store->get_int("USER_TICKET") < 500);
        if (c.granted) {
            EXPECT_EQ(store->get_int(c.granted), 1);
        }
    }
}

TEST_F(BattlePurchase, a_purchase_the_profile_refuses_does_not_happen_and_says_progress_is_not_saved) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        prepare();
        const int owned = total_owned();
        tests::RefusingStore refusing(*store);
        platform::context().profile = &refusing;
        c.act();
        platform::context().profile = store.get();
        EXPECT_EQ(store->get_int("USER_DIAMOND"), 100);
        EXPECT_EQ(store->get_int("USER_TICKET"), 500);
        if (c.granted) {
            EXPECT_EQ(store->get_int(c.granted), 0);
        }
        EXPECT_EQ(total_owned(), owned) << "no tower for tickets that were not paid";
        EXPECT_EQ(label("LABEL_TICKET"), "500");
        ASSERT_TRUE(shown("NOTICE_SAVE"));
        EXPECT_EQ(
            label("NOTICE_SAVE/LABEL_NOTICE"),
            "진행 상황을 저장할 수 없습니다.\n저장 공간을 확인해 주세요.\n방금 한 일은 반영되지 않았습니다.");
        ASSERT_TRUE(tap("NOTICE_SAVE/BUTTON_CLOSE"));
        frames(1);
        EXPECT_FALSE(shown("NOTICE_SAVE"));
    }
}
