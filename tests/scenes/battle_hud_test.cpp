// The battle screen's state at a glance: the speed button's factor in words, the sound switches'
// icon, and the pause popup that the back key resumes.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "platform/audio.h"

using namespace rimguard;

namespace {

struct BattleHud : rimguard::testing::BattleTest {
    BattleHud() { use_inert_monsters(); }
    std::string sprite(const std::string& path) { return node(path)->get<engine::Sprite>()->sprite_name; }
};

}  // namespace

TEST_F(BattleHud, the_speed_button_names_its_factor_and_the_sound_switches_show_their_state) {
    load_and_start();
    frames(1);
    EXPECT_EQ(label("BUTTON_SPEED/LABEL_SPEED"), "x1");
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
    EXPECT_EQ(sprite("MENU_SETTING/BUTTON_SOUND/ICON_SOUND"), "ICON_SOUND_OFF");
    platform::audio().set_master_volume(1);
}
