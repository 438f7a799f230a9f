// MNG_SOUND's slot rules.
#include "services/mng_sound.h"

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "platform/context.h"
#include "platform/music.h"

using namespace rimguard;

namespace {

// The context holds a bare pointer to the player member, so the destructor clears it before the
// member is destroyed.
struct SoundTest : EngineTest {
    platform::SilentMusicPlayer player;
    SoundTest() { platform::context().music_player = &player; }
    ~SoundTest() override { platform::context().music_player = nullptr; }
};

}  // namespace

TEST_F(SoundTest, each_track_loads_once_and_its_slot_is_reused) {
    MNG_SOUND* sound = root().create_child("MNG_SOUND")->add<MNG_SOUND>(2);
    sound->MusicSet("BGM_MAIN");
    sound->MusicSet("BGM_GAME");
    // BGM_MAIN already sits in slot 0, so three calls make two loads and the selection ends at 0.
    sound->MusicSet("BGM_MAIN");
    EXPECT_EQ(player.loads, 2);
    EXPECT_EQ(sound->selected, 0);
    EXPECT_EQ(player.selected, sound->SOUND_LIST[0]->id);
    sound->MusicPlay();
    EXPECT_TRUE(sound->MusicIsPlay());
}

TEST_F(SoundTest, a_full_list_without_the_track_keeps_the_selection) {
    // With one slot, BGM_GAME finds no room: it is not loaded, and slot 0 stays selected with
    // BGM_MAIN in it.
    MNG_SOUND* sound = root().create_child("MNG_SOUND")->add<MNG_SOUND>(1);
    sound->MusicSet("BGM_MAIN");
    sound->MusicSet("BGM_GAME");
    EXPECT_EQ(player.loads, 1);
    EXPECT_EQ(sound->selected, 0);
    EXPECT_EQ(sound->SOUND_LIST[0]->name, "BGM_MAIN");
    sound->MusicSet();  // every slot in turn: the last one ends up selected
    EXPECT_EQ(sound->selected, 0);
}
