// The game services' hooks for the battle result: the achievement of a cleared game mode and the
// damage leaderboard. Until the game-services client exists they do nothing.
#pragma once

#include <string>

namespace rimguard {

// Reports the achievement named like the mode's clear counter ("CLEAR_SILVER") with a score.
inline void unlock_achievement(const std::string& achievement_name, float score) {}
// Submits the player's damage record to the leaderboard.
inline void save_leaderboard_score(long long score) {}

}  // namespace rimguard
