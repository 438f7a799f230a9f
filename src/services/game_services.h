// The game services as the lobby and the battle call them: sign-in, the player's id and name,
// the nine clear achievements, the damage leaderboard and the client's own list screens.
// game_services() is the game context's client (services/context.h); until one is put there, the
// built-in one is never signed in, reports nothing and shows nothing.
#pragma once

#include <optional>
#include <string>

namespace rimguard::services {

class GameServices {
  public:
    virtual ~GameServices() = default;
    virtual void init() {}      // activate the client, once at start
    virtual void sign_in() {}   // start a sign-in; its outcome is not awaited
    virtual void sign_out() {}  // signed in: sign out; else nothing
    virtual bool signed_in() { return false; }
    // The signed-in player's id and display name; no value while not signed in.
    virtual std::optional<std::string> player_id() { return std::nullopt; }
    virtual std::optional<std::string> player_name() { return std::nullopt; }
    // Progress (percent) of the achievement named by a mode's clear key ("CLEAR_IRON").
    virtual void unlock_achievement(const std::string& clear_key, float score) {}
    // The damage record for the leaderboard.
    virtual void save_leaderboard_score(long long score) {}
    // The client's achievement list / leaderboard screen (signing in first when needed).
    virtual void open_achievements() {}
    virtual void open_leaderboard() {}
};

GameServices& game_services();  // of the context bound to this thread

}  // namespace rimguard::services
