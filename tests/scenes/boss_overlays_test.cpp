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
