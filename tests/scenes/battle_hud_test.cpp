// The battle screen's state at a glance: the speed button's factor in words, the sound switches'
// icon, and the pause popup that the back key resumes.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "combat/mng_monster.h"
#include "platform/audio.h"

using namespace rimguard;

namespace {

// The fixture asks for inert monsters in its constructor, so the choice is made before a test
// calls load_and_start(). sprite() follows both lookups unchecked: the path must name an existing
// node that carries a Sprite.
struct BattleHud : rimguard::testing::BattleTest {
    BattleHud() { use_inert_monsters(); }
    std::string sprite(const std::string& path) { return node(path)->get<engine::Sprite>()->sprite_name; }
};

}  // namespace

TEST_F(BattleHud, the_speed_button_names_its_factor_and_the_sound_switches_show_their_state) {
    load_and_start();
    frames(1);
    EXPECT_EQ(label("BUTTON_SPEED/LABEL_SPEED"), "x1");
    // The list ends in x1 because the fourth tap wraps the factor around from x4 to the start.
    for (const char* factor : {"x2", "x3", "x4", "x1"}) {
        ASSERT_TRUE(tap("BUTTON_SPEED"));
        frames(1);
        EXPECT_EQ(label("BUTTON_SPEED/LABEL_SPEED"), factor);
    }
    ASSERT_TRUE(tap("BUTTON_PAUSE"));
    frames(1);
    EXPECT_EQ(sprite("POPUP_PAUSE/BUTTON_SOUND/ICON_SOUND"), "ICON_SOUND_ON");
    ASSERT_TRUE(tap("POPUP_PAUSE/BUTTON_SOUND"));
    frames(1);
    EXPECT_EQ(label("POPUP_PAUSE/BUTTON_SOUND/LABEL"), "사운드 OFF");
    EXPECT_EQ(sprite("POPUP_PAUSE/BUTTON_SOUND/ICON_SOUND"), "ICON_SOUND_OFF");
    ASSERT_TRUE(tap("POPUP_PAUSE/BUTTON_RESUME"));
    ASSERT_TRUE(tap("BUTTON_MENU"));
    ASSERT_TRUE(tap("2_ICON_SETTING"));
    // Nobody tapped this second switch. It must show the state that the pause popup's switch left
    // behind.
    EXPECT_EQ(sprite("MENU_SETTING/BUTTON_SOUND/ICON_SOUND"), "ICON_SOUND_OFF");
    // The test leaves the sound off, so the volume is put back before later tests use
    // platform::audio().
    platform::audio().set_master_volume(1);
}

TEST_F(BattleHud, the_shield_gauge_shows_only_with_the_shield_relic_and_the_fever_says_it_runs) {
    load_and_start();
    frames(1);
    EXPECT_FALSE(shown("ICON_SHIELD"));
    EXPECT_FALSE(shown("LABEL_SHIELD"));
    EXPECT_FALSE(shown("LABEL_FEVER"));
    store->set_int("RELIC_LEVEL_5", 3);
    o()._SHIELD_COUNT = MNG_GAME::shield_capacity();
    o()._FEVER_STARTED = true;
    frames(1);
    // Without this check a capacity of 0 would let the label pass as 0/0.
    ASSERT_GT(MNG_GAME::shield_capacity(), 0);
    EXPECT_TRUE(shown("ICON_SHIELD"));
    EXPECT_EQ(label("LABEL_SHIELD"), "방어막 " + std::to_string(MNG_GAME::shield_capacity()) + "/" +
                                         std::to_string(MNG_GAME::shield_capacity()));
    EXPECT_TRUE(shown("LABEL_FEVER"));
}

struct PuppetHud : rimguard::testing::BattleTest {};  // the real puppet, which takes damage

TEST_F(PuppetHud, the_training_puppet_shows_its_damage_live) {
    load_and_start();
    frames(1);
    EXPECT_FALSE(shown("LABEL_PUPPET_DAMAGE"));
    game().INIT_PUPPET();
    frames(1);
    EXPECT_EQ(label("LABEL_PUPPET_DAMAGE"), "허수아비 피해 0");
    // Monsters hang below pivots, so the search goes through each pivot and picks by state, not by
    // position.
    MNG_MONSTER* puppet = nullptr;
    for (const auto& pivot : o().PARENT_MONSTER->children())
        if (auto* m = pivot->get_in_children<MNG_MONSTER>(true); m && m->STATE_MONSTER == MONSTER::PUPPET)
            puppet = m;
    ASSERT_TRUE(puppet);
    // Health is lowered directly, with no hit: the label has to follow the health lost, here 1234,
    // and group it as 1,234.
    puppet->_HP -= 1234;
    frames(1);
    EXPECT_EQ(label("LABEL_PUPPET_DAMAGE"), "허수아비 피해 1,234");
}
