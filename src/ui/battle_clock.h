// The battle's one rule for running time again: the game runs only when nothing that paused it is
// still open. What pauses it: the side menu (by the time scale alone), and whatever sets
// MNG_OBJECT._GAME_PLAY to PAUSE (the pause popup, the gift box's bonus popup, the tutorial
// between its steps). Every resume goes through resume_battle_time(), so closing one of them never
// starts the countdown, the spawns or a gift box's expiry behind another that is still open.
#pragma once

namespace rimguard {

// True while the menu is open, the game is paused (_GAME_PLAY is PAUSE), or the pause popup or
// the bonus popup is still shown.
bool battle_held();
// Time scale 1 when nothing holds the battle, else 0.
void resume_battle_time();

}  // namespace rimguard
