// Relic stats from the stored levels, read afresh on every call, and the lobby's relic texts.
#include "core/mng_relic.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/profile_keys.h"
#include "platform/context.h"
#include "platform/profile_store.h"

using namespace rimguard;

namespace {
// All eight relics start with a stored level of 0, so a test sets only the levels it is about. The
// context's pointer is cleared before the store is destroyed with the fixture.
struct MngRelicStats : ::testing::Test {
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();
    MNG_RELIC relic;
    void SetUp() override {
        platform::context().profile = store.get();
        for (int n = 0; n < 8; ++n) store->set_int(relic_level_key(n), 0);
    }
    void TearDown() override { platform::context().profile = nullptr; }
};
}  // namespace

// Relic 0 is a factor for damage, so its neutral value is 1; a 0 would wipe the damage out. Its
// notice value leaves out that 1 and gives only the gain, which is why it starts at 0 like the
// rest.
TEST_F(MngRelicStats, at_level_zero_the_damage_factor_is_one_and_every_other_stat_zero) {
    EXPECT_FLOAT_EQ(relic.GET_RELIC_STAT("RELIC_LEVEL_0"), 1.0f);
    EXPECT_FLOAT_EQ(relic.GET_RELIC_STAT_NOTICE("RELIC_LEVEL_0"), 0.0f);
    for (int n = 1; n < 8; ++n) {
        EXPECT_EQ(relic.GET_RELIC_STAT(relic_level_key(n)), 0.0f) << n;
        EXPECT_EQ(relic.GET_RELIC_STAT_NOTICE(relic_level_key(n)), 0.0f) << n;
    }
}

// Each stat grows by a fixed step per level. At level 3, relic 0 gives 1 + 3 * 0.1 = 1.3 with a
// notice of 0.3, relic 2 gives 3 * 2 = 6 and relic 3 gives 3 * 10 = 30. For relics 1 to 6 both
// calls return the same number.
TEST_F(MngRelicStats, level_three_gives_each_relics_stat) {
    const struct {
        int n;
        float stat, notice;
    } cases[] = {{0, 1.3f, 0.3f}, {1, 0.15f, 0.15f}, {2, 6, 6},        {3, 30, 30},
                 {4, 0.6f, 0.6f}, {5, 3, 3},         {6, 0.15f, 0.15f}};
    for (auto c : cases) {
        store->set_int(relic_level_key(c.n), 3);
        EXPECT_FLOAT_EQ(relic.GET_RELIC_STAT(relic_level_key(c.n)), c.stat) << c.n;
        EXPECT_FLOAT_EQ(relic.GET_RELIC_STAT_NOTICE(relic_level_key(c.n)), c.notice) << c.n;
    }
}

// Relic 7 returns 0 at each level from 0 to 5, even though its lobby text shows a bonus.
TEST_F(MngRelicStats, relic_seven_and_other_names_are_always_zero) {
    for (int level = 0; level <= 5; ++level) {
        store->set_int("RELIC_LEVEL_7", level);
        EXPECT_EQ(relic.GET_RELIC_STAT("RELIC_LEVEL_7"), 0.0f) << level;
        EXPECT_EQ(relic.GET_RELIC_STAT_NOTICE("RELIC_LEVEL_7"), 0.0f) << level;
    }
    // Relic 1 gets a real level so that a name matched too loosely, such as RELIC_LEVEL_01, would
    // return its 0.25 and fail.
    store->set_int("RELIC_LEVEL_1", 5);
    for (const char* name :
         {"RELIC_LEVEL_8", "RELIC_LEVEL_01", "RELIC_EXP_1", "relic_level_1", "RELIC_LEVEL_", ""})
        EXPECT_EQ(relic.GET_RELIC_STAT(name), 0.0f) << name;
}

// The level is read from the store at each call, so no refresh is needed after a change. A deleted
// key counts as level 0 and brings the factor back to 1.
TEST_F(MngRelicStats, a_level_change_takes_effect_at_the_next_call) {
    EXPECT_FLOAT_EQ(relic.GET_RELIC_STAT("RELIC_LEVEL_0"), 1.0f);
    store->set_int("RELIC_LEVEL_0", 5);
    EXPECT_FLOAT_EQ(relic.GET_RELIC_STAT("RELIC_LEVEL_0"), 1.5f);
    store->delete_key("RELIC_LEVEL_0");
    EXPECT_FLOAT_EQ(relic.GET_RELIC_STAT("RELIC_LEVEL_0"), 1.0f);
}

// The number is the level times the relic's step, as a percentage where the stat is a fraction:
// relic 1 at level 2 gives 2 * 5 = 10%. Relic 7 shows 5 * 10 = 50 gold, computed for the text
// although its stat call returns 0.
TEST(MngRelicText, descriptions_carry_the_computed_number_and_a_percent_where_meant) {
    EXPECT_EQ(relic_description(0, 3), "총 데미지 증가 +30%");
    EXPECT_EQ(relic_description(1, 2), "타워 공격 시간 감소 +10%");
    EXPECT_EQ(relic_description(2, 5), "타워 기본 업그레이드 증가 +10");
    EXPECT_EQ(relic_description(3, 0), "기본 체력 증가 +0");
    EXPECT_EQ(relic_description(4, 1), "경험치 획득량 증가 +20%");
    EXPECT_EQ(relic_description(5, 2), "타워 보호막 추가 +2");
    EXPECT_EQ(relic_description(6, 4), "투사체 크기 증가 +20%");
    EXPECT_EQ(relic_description(7, 5), "시작시 골드 +50");
    EXPECT_EQ(relic_description(8, 1), "");
}
