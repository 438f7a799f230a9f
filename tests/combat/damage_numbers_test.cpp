// The damage numbers: a hit shows its damage over the monster only while they are on, a pool of
// labels caps how many are in flight however many hits land, and each number rises and goes.
#include "combat/damage_numbers.h"

#include <gtest/gtest.h>

#include "combat/combat_fixture.h"
#include "combat/shot_support.h"

using namespace rimguard;

namespace {

struct DamageNumbersTest : rimguard::testing::CombatTest {
    DamageNumbers* numbers = nullptr;
    DamageNumbersTest() {
        engine::Node* layer = arena->create_child("PARENT_DAMAGE");
        numbers = layer->add<DamageNumbers>();
        numbers->build(28);
        settle();
    }
    int labels_shown() const {
        int n = 0;
        for (const auto& c : numbers->node().children()) n += c->active_self();
        return n;
    }
};

}  // namespace

TEST_F(DamageNumbersTest, hits_show_their_damage_only_while_on_and_never_more_than_the_pool) {
    MNG_MONSTER* m = spawn_started(1e9f);
    ASSERT_TRUE(m);
    shots::hurt(*m, 25);
    EXPECT_EQ(DamageNumbers::showing(), nullptr) << "off by default";
    EXPECT_EQ(labels_shown(), 0);

    numbers->set_on(true);
    ASSERT_EQ(DamageNumbers::showing(), numbers);
    shots::hurt(*m, 1234.4f);
    ASSERT_EQ(labels_shown(), 1);
    const engine::Label* first = numbers->node().child(0)->get<engine::Label>();
    EXPECT_EQ(first->text, "1,234");
    frames(10);
    EXPECT_GT(first->node().world_position().y, m->node().world_position().y) << "over the monster";
    EXPECT_LT(first->color.a, 1.0f) << "fading";

    for (int i = 0; i < 3000; ++i) shots::hurt(*m, 7);  // a busy battle's hits in one frame
    EXPECT_EQ(numbers->in_flight(), DamageNumbers::kPool);
    EXPECT_EQ(labels_shown(), DamageNumbers::kPool);
    seconds(DamageNumbers::kLifeSec + 0.1);
    EXPECT_EQ(labels_shown(), 0) << "each number goes after its time";
    shots::hurt(*m, 7);
    EXPECT_EQ(labels_shown(), 1) << "and its label serves again";

    numbers->set_on(false);
    EXPECT_EQ(DamageNumbers::showing(), nullptr);
    EXPECT_EQ(labels_shown(), 0) << "off takes the numbers in flight away";
    shots::hurt(*m, 7);
    EXPECT_EQ(labels_shown(), 0);
}
