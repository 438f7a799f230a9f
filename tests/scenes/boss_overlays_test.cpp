// A boss coming in stays in sight: the boss round's mission notice and the info panels keep to the
// other side of it, where they used to cover it for three seconds.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/battle_fixture.h"
#include "combat/mng_monster.h"
#include "scenes/battle_menu_layout.h"

using namespace rimguard;

namespace {

struct BossOverlays : rimguard::testing::BattleTest {
    // The half sizes, in world units, of what must not meet: a notice 600 x 124, an info panel
    // 240 x 184, and the boss's body (a little under 100 pixels).
    static constexpr float kNoticeHalf[2] = {3.0f, 0.62f}, kPanelHalf[2] = {1.2f, 0.92f}, kBossHalf = 0.5f;
    static bool apart(engine::Vec3 a, const float half[2], float bx, float by) {
        return std::abs(a.x - bx) > half[0] + kBossHalf || std::abs(a.y - by) > half[1] + kBossHalf;
    }
};

}  // namespace

TEST_F(BossOverlays, the_round_ten_notice_and_panels_leave_the_boss_in_sight) {
    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
        load();
        set_every_round(1, 1, 1, angle);
        o()._ROUND = 9;
        start();
        float bx = 0, by = 0;
        for (int i = 0; i < 600 && !scenes::boss_position(bx, by); ++i) frames(1);
        ASSERT_TRUE(scenes::boss_position(bx, by)) << angle;
        frames(1);
        ASSERT_TRUE(shown("POPUP_NOTICE_MISSION")) << angle;
        EXPECT_TRUE(apart(node("POPUP_NOTICE_MISSION")->world_position(), kNoticeHalf, bx, by))
            << "angle " << angle << ", boss at " << bx << ", " << by;
        for (const char* panel : {"INFO_MONSTER_1", "INFO_BOSS_1"}) {
            engine::Node* p = node(panel, true);
            ASSERT_TRUE(p) << panel;
            EXPECT_TRUE(apart(p->world_position(), kPanelHalf, bx, by)) << panel << " at angle " << angle;
        }
    }
}

// The crowd's bars stand in a layer above the monsters and the base, upright above their own
// monster on every lane, from the frame a monster appears; the boss has a gauge of its own.
TEST_F(BossOverlays, every_bar_stands_upright_above_its_monster_and_the_boss_has_its_gauge) {
    load();
    set_every_round(1, 8, 0.2f, 45);
    o()._ROUND = 9;
    start();
    EXPECT_FALSE(shown("LABEL_BOSS_HP"));
    engine::Node* layer = node("ARENA/PARENT_HP");
    ASSERT_TRUE(layer);
    for (int i = 0; i < 240; ++i) {
        frames(1);
        // Whatever is on the field, also a monster spawned this frame, has its bar upright above it.
        for (const auto& pivot : o().PARENT_MONSTER->children()) {
            engine::Node* body = pivot->child(0);
            const auto* m = body ? body->get<MNG_MONSTER>() : nullptr;
            if (!m || !m->_HP_BAR) continue;
            const engine::Node& holder = *m->_HP_BAR->node().parent();
            const engine::Vec3 b = body->world_position(), h = holder.world_position();
            ASSERT_NEAR(h.x, b.x, 0.02f) << "frame " << i;
            ASSERT_GT(h.y, b.y) << "frame " << i;
        }
    }
    EXPECT_GT(layer->child_count(), 3u) << "the bars left their monsters for the layer";
    const MNG_MONSTER* boss = scenes::living_boss();
    ASSERT_TRUE(boss);
    EXPECT_TRUE(shown("LABEL_BOSS_HP"));
    EXPECT_EQ(label("LABEL_BOSS_HP"), "보스 2,000 / 2,000");
}
