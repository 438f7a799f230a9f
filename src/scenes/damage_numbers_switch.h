// The switch of the floating damage numbers, on the lobby's settings popup and on the battle's
// settings page: the settings' "damage_numbers" (off by default) keeps the choice, and a battle
// on show follows it at once.
#pragma once

namespace engine {
class Button;
}

namespace rimguard::scenes {

// Whether the player has the damage numbers on.
bool damage_numbers_on();
// Turns them on or off: the settings file keeps it (a file that cannot be written is logged) and
// the battle's numbers follow.
void set_damage_numbers(bool on);

// Keeps `button`'s child label "LABEL" at "피해 숫자 ON" / "피해 숫자 OFF" and makes a tap switch
// the numbers.
void make_damage_numbers_switch(engine::Button& button);

}  // namespace rimguard::scenes
