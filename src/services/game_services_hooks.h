// The game services' hooks for the battle result: the achievement of a cleared game mode and the
// damage leaderboard, through the current game-services client.
#pragma once

#include <string>

#include "services/game_services.h"

namespace rimguard {

// Reports the achievement named like the mode's clear counter ("CLEAR_SILVER") with a score.
inline void unlock_achievement(const std::string& achievement_name, float score) {
    services::game_services().unlock_achievement(achievement_name, score);
}
// Submits the player's damage record to the leaderboard.
inline void save_leaderboard_score(long long score) {
    services::game_services().save_leaderboard_score(score);
}

}  // namespace rimguard
