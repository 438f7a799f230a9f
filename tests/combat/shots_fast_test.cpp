// Fast shots hit what they hit at x1: at x4 during a fever every moving shot (bullets, splash
// shots, piercing shots and the pulse wave, ghosts, the boomerang, the satellite bodies) takes
// steps of up to a whole monster's width a frame, and must still touch every monster its path
// crosses. Each case plays the same shot twice, at x1 and at x4, over the same game time.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "combat/shots_fixture.h"
#include "combat/tower_records.h"

namespace rimguard::testing {
namespace {

class FastShots : public ShotsTest {
  protected:
    static constexpr int kMonsters = 40;
    static constexpr double kGameSec = 3.2;  // longer than any shot lives

    // Removes every monster and shot of the last play.
    void clear_arena() {
        for (engine::Node* group : {parent_monster, parent_tower})
            while (group->child_count() > 0) e.destroy_now(group->child(group->child_count() - 1));
        settle();
    }

    // Forty minions on one lane, 2 pivot units apart from 300 out (in every range), walking in at the fever's
    // pace; `fire` launches the shot; returns the hit points each monster lost over kGameSec.
    template <class Fire>
    std::vector<float> play(int speed, Fire fire) {
        clear_arena();
        obj->_GAME_SPEED = speed;
        obj->_FEVER_STARTED = true;
        obj->_FEVER_SPEED = BALANCE::FEVER_SPEED;
        round->MONSTER[0]._SPEED = 0.15f;  // x3 in the fever: none reaches the base within kGameSec
        std::vector<engine::Ref<engine::Node>> bodies;
        for (int i = 0; i < kMonsters; ++i) {
            MNG_MONSTER* m = placed(1e7f, 30, 300 + 2.0f * static_cast<float>(i), /*walking=*/true);
            bodies.emplace_back(&m->node());
        }
        fire();
        frames(static_cast<int>(kGameSec * 60 / speed + 0.5));
        std::vector<float> lost_hp;
        for (auto& b : bodies) lost_hp.push_back(b ? lost(b->get<MNG_MONSTER>()) : -1);
        return lost_hp;
    }

    // The same shot at x1 and at x4: every monster hurt at x1 is hurt at x4 too. (How often differs
    // at the edges of what a shot reaches: at x4 the shot starts a quarter frame's walk later.)
    template <class Fire>
    void expect_same_hits(const std::string& what, Fire fire) {
        const std::vector<float> slow = play(1, fire);
        const std::vector<float> fast = play(4, fire);
        int hurt = 0, missed = 0;
        for (int i = 0; i < kMonsters; ++i) {
            if (slow[i] > 0) ++hurt;
            if (slow[i] > 0 && fast[i] <= 0) ++missed;
        }
        EXPECT_GT(hurt, 0) << what << " hurt nothing at x1";
        EXPECT_EQ(missed, 0) << what << ": " << missed << " of the " << hurt
                             << " monsters hurt at x1 were missed at x4";
    }
};

TEST_F(FastShots, every_moving_shot_hits_at_x4_in_a_fever_what_it_hits_at_x1) {
    for_each_tower_record(
        [&](std::string_view id, std::string_view, const auto& record) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(record)>,
                                          _FLASH>) {  // beams, blasts do not fly
                expect_same_hits(std::string(id), [&] {
                    equip(0, std::string(id), 0);
                    frames(1);                   // it fires
                    tower->COOL_TIME[0] = 1e9f;  // once
                });
            }
        },
        *tower);
}

TEST_F(FastShots, the_pulse_wave_hits_at_x4_in_a_fever_every_monster_it_hits_at_x1) {
    expect_same_hits("the pulse wave", [&] {
        tower->CREATE_TOWER("PENETRANCE", "SKILL_PULSE_0", "Prefab/Skill/SKILL_PULSE_0", tower->PULSE._SPEED,
                            tower->PULSE._DISTANCE, 10, 0, 0.5f);
    });
}

}  // namespace
}  // namespace rimguard::testing
