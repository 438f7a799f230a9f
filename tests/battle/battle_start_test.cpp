// The battle start, the scene's wiring and controls (speed, pause, sound, leaving), the money
// setter, the battle log and the equip ring.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "battle/equip_ring_view.h"
#include "engine/ui/button.h"
#include "platform/audio.h"
#include "platform/context.h"
#include "upgrades/tower_upgrade.h"

using namespace rimguard;
using rimguard::testing::BattleTest;

// Profile keys are written first, because load() and start() build the battle from them. The tests
// then act through taps on named nodes or direct calls on game(), let simulated frames or seconds
// pass, and compare the live state in o() and tower() with the labels and sprites on screen. Most
// begin with load_and_start(); those that split the two steps check the scene before the start or
// change its state in between.
TEST_F(BattleTest, the_start_resets_the_state_and_pays_the_starting_gold_and_relics) {
    set_key("RELIC_LEVEL_7", 2);  // +20 gold
    set_key("RELIC_LEVEL_5", 2);  // two shields
    set_key("RELIC_LEVEL_2", 1);  // +2 upgrade levels
    set_key("USER_TICKET", 7);
    set_key("USER_DIAMOND", 12);
    load();
    // Dirtied after load() and before start(), so the expectations below can hold only if start()
    // itself resets these fields.
    o()._EXP = 5;
    o()._GAME_OVER = true;
    o()._FEVER_COUNT = 3;
    o()._HP_REGEN_TIME = 1;
    o().EQUIP.fill(true);
    start();
    // 20 gold that every battle starts with, plus 10 for each of the two levels of relic 7: 20 + 2
    // * 10 = 40.
    EXPECT_EQ(o()._MONEY, 40);
    EXPECT_EQ(label("LABEL_MONEY"), "40");
    EXPECT_EQ(o()._SHIELD_COUNT, 2);
    EXPECT_EQ(o()._EXP, 0);
    EXPECT_FALSE(o()._GAME_OVER);
    EXPECT_EQ(o()._FEVER_COUNT, 200);
    EXPECT_EQ(o()._HP_REGEN_TIME, 5);
    EXPECT_EQ(o()._PRICE_EQUIP, 10);
    EXPECT_TRUE(o().EQUIP[0] && o().EQUIP[1]);
    // All the slots were set open above, so this also proves that the start closes the ones the
    // player has not earned.
    for (int i = 2; i < 10; ++i) EXPECT_FALSE(o().EQUIP[i]) << i;
    EXPECT_EQ(TOWER_UPGRADE::H()->_UPGRADE_NORMAL, 2);
    EXPECT_EQ(TOWER_UPGRADE::H()->_UPGRADE_EPIC, 2);
    EXPECT_EQ(label("LABEL_TICKET"), "7");
    EXPECT_EQ(label("LABEL_DIAMOND"), "12");
    EXPECT_EQ(label("LABEL_HP"), "100/100");
    seconds(1.1);  // the gauges fill over 1 / speed seconds
    EXPECT_FLOAT_EQ(o().SPRITE_SHIELD->fill_amount, 1);
    EXPECT_FLOAT_EQ(o().SPRITE_FEVER->fill_amount, 1);
}

// Ten seconds is far beyond the one-second fill, so a gauge that merely started late would be
// caught too.
TEST_F(BattleTest, without_shields_the_shield_gauge_stays_empty) {
    load();
    start();
    seconds(10);
    EXPECT_EQ(o()._SHIELD_COUNT, 0);
    EXPECT_FLOAT_EQ(o().SPRITE_SHIELD->fill_amount, 0);
}

TEST_F(BattleTest, the_scene_supplies_every_widget_the_battle_rules_use_now) {
    load();
    MNG_OBJECT& s = o();
    EXPECT_EQ(s._GAME_SPEED, 1);
    EXPECT_EQ(node("BUTTON_SPEED")->get<engine::Sprite>()->sprite_name, "ICON_SPEED_X1");
    // The explicit bool conversions let handles of different types share one list. A failure does
    // not say which widget is missing.
    for (bool wired :
         {bool(s.PARENT_MONSTER), bool(s.PARENT_TOWER), bool(s.PARENT_LOG), bool(s.PARENT_INFO),
          bool(s.PARENT_BONUS), bool(s.SPRITE_PUASE), bool(s.SPRITE_PLAY), bool(s.SPRITE_FEVER),
          bool(s.SPRITE_SHIELD), bool(s.SPRITE_FEVER_EFFECT), bool(s.LABEL_TIMER), bool(s.LABEL_MONEY),
          bool(s.LABEL_MONSTER), bool(s.LABEL_TICKET), bool(s.LABEL_DIAMOND), bool(s.LABEL_GOT_TICKET),
          bool(s.LABEL_GOT_DIAMOND), bool(s.LABEL_SOUND), bool(tower().LABEL_HP)})
        EXPECT_TRUE(wired);
    EXPECT_EQ(s.PARENT_INFO->child_count(), 1u);
    EXPECT_EQ(s.PARENT_MONSTER->parent()->name(), "ARENA");
    EXPECT_EQ(s.PARENT_MONSTER->world_position(), (engine::Vec3{0, 0, 0}));
    engine::Node* base = node("ARENA/BASE");
    // Stops the test here when the node is missing, since the next line dereferences it.
    ASSERT_TRUE(base);
    EXPECT_EQ(base->tag, "TOWER");
    EXPECT_FALSE(shown("SPRITE_FEVER_EFFECT"));
    EXPECT_FALSE(shown("POPUP_PAUSE"));
    EXPECT_FALSE(shown("POPUP_ROUND"));
}

// The expected speed is (i + 1) % 4 + 1: the first tap gives 2, the third 4, and the fourth wraps
// to 4 % 4 + 1 = 1. The icon has to change in two places, the sprite on screen and the button's
// normal sprite.
TEST_F(BattleTest, the_speed_button_cycles_one_to_four_and_shows_its_icon) {
    load_and_start();
    const char* icons[] = {"ICON_SPEED_X2", "ICON_SPEED_X3", "ICON_SPEED_X4", "ICON_SPEED_X1"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tap("BUTTON_SPEED"));
        EXPECT_EQ(o()._GAME_SPEED, (i + 1) % 4 + 1);
        EXPECT_EQ(node("BUTTON_SPEED")->get<engine::Sprite>()->sprite_name, icons[i]);
        EXPECT_EQ(node("BUTTON_SPEED")->get<engine::Button>()->normal_sprite(), icons[i]);
    }
    // A speed outside 1 to 4 is left alone by a tap, and the icon stays the X1 left by the last
    // turn of the loop.
    o()._GAME_SPEED = 7;
    ASSERT_TRUE(tap("BUTTON_SPEED"));
    EXPECT_EQ(o()._GAME_SPEED, 7);
    EXPECT_EQ(node("BUTTON_SPEED")->get<engine::Sprite>()->sprite_name, "ICON_SPEED_X1");
}

// Covers both ways out of a pause: a second press of the same button, and the resume button inside
// the popup.
TEST_F(BattleTest, the_pause_button_stays_on_top_of_its_popup_and_resumes) {
    load_and_start();
    ASSERT_TRUE(tap("BUTTON_PAUSE"));
    EXPECT_EQ(e.time_scale(), 0);
    EXPECT_TRUE(shown("POPUP_PAUSE"));
    EXPECT_FALSE(tap("BUTTON_HEAL"));  // covered by the popup's dimmer
    // The caption says what the next press does.
    EXPECT_TRUE(shown("BUTTON_PAUSE/SPRITE_PLAY/LABEL_CAPTION"));
    EXPECT_EQ(label("BUTTON_PAUSE/SPRITE_PLAY/LABEL_CAPTION"), "계속하기");
    EXPECT_FALSE(shown("BUTTON_PAUSE/SPRITE_PUASE/LABEL_CAPTION"));
    ASSERT_TRUE(tap("BUTTON_PAUSE"));
    EXPECT_EQ(label("BUTTON_PAUSE/SPRITE_PUASE/LABEL_CAPTION"), "일시정지");
    EXPECT_TRUE(shown("BUTTON_PAUSE/SPRITE_PUASE/LABEL_CAPTION"));
    EXPECT_EQ(e.time_scale(), 1);
    // Pauses again, since the resume button can be tapped only while its popup is open.
    ASSERT_TRUE(tap("BUTTON_PAUSE"));
    ASSERT_TRUE(tap("POPUP_PAUSE/BUTTON_RESUME"));
    EXPECT_EQ(o()._GAME_PLAY, PAUSE::PLAY);
    EXPECT_FALSE(shown("POPUP_PAUSE"));
}

TEST_F(BattleTest, the_sound_switch_flips_between_zero_and_one_and_leaves_other_volumes) {
    auto audio = platform::make_memory_audio(1);
    // The context gets a bare pointer while the local variable keeps ownership. It is set before
    // the scene loads, so the caption checked next is read with this audio in place.
    platform::context().audio = audio.get();
    load_and_start();
    EXPECT_EQ(label("POPUP_PAUSE/BUTTON_SOUND/LABEL"), "사운드 ON");
    // Only a volume of exactly 1 is muted. 0 and 0.5 both go to 1, while 2 stays as it is and
    // still reads ON.
    struct Case {
        float before, after;
        const char* text;
    } cases[] = {{1, 0, "사운드 OFF"}, {0, 1, "사운드 ON"}, {0.5f, 1, "사운드 ON"}, {2, 2, "사운드 ON"}};
    for (const Case& c : cases) {
        audio->set_master_volume(c.before);
        game().SET_MUTE();
        EXPECT_EQ(audio->master_volume(), c.after) << c.before;
        EXPECT_EQ(label("POPUP_PAUSE/BUTTON_SOUND/LABEL"), c.text) << c.before;
    }
    // Cleared before the local audio is destroyed at the end of the body, or the context would
    // keep a dangling pointer.
    platform::context().audio = nullptr;
}

TEST_F(BattleTest, leaving_and_restarting_go_through_the_fade_with_time_running) {
    load_and_start();
    // Paused first, so the time scale of 1 checked below has to come from REFRESH_GAME.
    game().SET_PAUSE();
    game().REFRESH_GAME();
    EXPECT_EQ(e.time_scale(), 1);
    // Kept only to compare addresses; the reload replaces this object, so it must not be
    // dereferenced afterwards.
    MNG_OBJECT* before = &o();
    seconds(0.6);  // 0.25 s to black, the new scene, 0.25 s back
    EXPECT_EQ(e.scene_name(), "3_GAME");
    EXPECT_NE(&o(), before);
    EXPECT_EQ(o()._GAME_PLAY, PAUSE::PLAY);
    game().SET_PAUSE();
    game().CHANGE_SCENE();
    EXPECT_EQ(e.time_scale(), 1);
    // Just past the 0.25 s to black, when the scene has already been swapped.
    seconds(0.3);
    EXPECT_EQ(e.scene_name(), "2_MAIN");
}

TEST_F(BattleTest, the_money_setter_writes_the_label_and_pulses_it) {
    check_state_rules = false;  // the battle never pays below 0
    load_and_start();
    game().SET_MONEY(-5);  // no floor
    EXPECT_EQ(o()._MONEY, -5);
    EXPECT_EQ(label("LABEL_MONEY"), "-5");
    ASSERT_TRUE(o().ANI);
    // The pulse must run on the money label's own node, not on another animated widget.
    EXPECT_EQ(&o().ANI->node(), node("LABEL_MONEY"));
    EXPECT_TRUE(o().ANI->playing());
}

// The newest entry sits at y = -225 and each older one 50 higher, so the oldest of four is at -225
// + 3 * 50 = -75. The fifth entry pushes out CREATE_TOWER, the first one logged.
TEST_F(BattleTest, five_log_entries_leave_the_newest_four_stacked_upwards) {
    load_and_start();
    for (const char* kind : {"CREATE_TOWER", "FAIL_GOLD", "HEAL_TOWER", "COMPLETE_MISSION", "HEAL_FAIL"})
        game().CREATE_LOG(kind);
    frames(1);
    engine::Node& log = *o().PARENT_LOG;
    ASSERT_EQ(log.child_count(), 4u);
    EXPECT_EQ(log.child(0)->name(), "FAIL_GOLD");
    EXPECT_EQ(log.child(0)->local_position, (engine::Vec3{275, -75, 0}));
    EXPECT_EQ(log.child(2)->local_position, (engine::Vec3{275, -175, 0}));
    EXPECT_EQ(log.child(3)->name(), "HEAL_FAIL");
    EXPECT_EQ(log.child(3)->local_position, (engine::Vec3{195, -225, 0}));  // 80 to the left
    EXPECT_EQ(o().LOG.get(), log.child(3));

    game().CREATE_LOG("SOMETHING_ELSE");  // only moves the others up
    frames(1);
    // The unknown kind still costs the oldest entry its place: FAIL_GOLD goes, and HEAL_FAIL rises
    // from -225 to -175 with nothing below it.
    ASSERT_EQ(log.child_count(), 3u);
    EXPECT_EQ(log.child(2)->local_position.y, -175);
    seconds(3);
    EXPECT_EQ(log.child_count(), 0u);
}

TEST_F(BattleTest, the_equip_ring_shows_equipped_towers_and_dims_locked_slots) {
    load_and_start();
    // Written straight into the roster without any equip call: the ring has to pick the change up
    // by itself within a frame.
    tower().EQUIP_TOWER[1] = "0_BOMB";
    tower().EQUIP_TOWER[4] = "2_WATERGUN";  // locked, but still shown
    frames(1);
    auto* ring = node("EQUIP_RING")->get<EquipRingView>();
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->towers[0]->node().active_self());
    ASSERT_TRUE(ring->towers[1]->node().active_self());
    EXPECT_EQ(ring->towers[1]->sprite_name, "0_BOMB");
    EXPECT_EQ(ring->towers[4]->sprite_name, "2_WATERGUN");
    // Slot 1 is open from the start of the battle and slot 4 is not; only the alpha tells them
    // apart.
    EXPECT_EQ(ring->slots[1]->color.a, 1);
    EXPECT_LT(ring->slots[4]->color.a, 1);
    // The text "NULL" marks an empty slot, so the picture must be hidden again.
    tower().EQUIP_TOWER[1] = "NULL";
    frames(1);
    EXPECT_FALSE(ring->towers[1]->node().active_self());
}

TEST_F(BattleTest, a_profile_with_absurd_values_starts_a_battle_from_their_ranges) {
    // A hand-edited file: the start brings each value into its range before the battle reads it.
    set_key("RELIC_LEVEL_7", -100);  // was -980 gold
    set_key("RELIC_LEVEL_3", -100);  // was a base of 0/-900
    set_key("RELIC_LEVEL_2", 2147483647);
    set_key("USER_LEVEL", 2147483647);
    for (const char* k : {"SHOP_NORMAL", "SHOP_MAGIC", "SHOP_RARE", "SHOP_UNIQUE", "SHOP_EPIC"})
        set_key(k, 1000000);
    set_key("USER_DIAMOND", -50);
    // Has to run after the keys are written and before the scene loads, as it would when the
    // program starts with such a file.
    data->INIT_DATA();  // the program's start, long before the first battle
    load_and_start();
    // Checks bounds rather than exact amounts. Unlimited, relic 7 at -100 would give 20 - 100 * 10
    // = -980 gold.
    EXPECT_GE(o()._MONEY, 0);
    EXPECT_GT(tower()._HP, 0);
    EXPECT_EQ(tower()._HP, tower()._HP_MAX);
    // The stored value itself must be corrected, not just the number on the label.
    EXPECT_EQ(store->get_int("USER_DIAMOND"), 0);
    EXPECT_EQ(label("LABEL_DIAMOND"), "0");
    seconds(5);  // the towers' damage with the permanent levels at their cap
}
