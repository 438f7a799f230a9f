// MNG_GPGS: the local game-services client. Sign-in gives the settings' player key and name (the
// settings can make it fail); the nine achievements, one per cleared game mode, are kept with the
// date of their first unlock; the damage leaderboard keeps the best score and, when a cloud
// address is set, also writes it to the cloud database under "LEADERBOARD/RANK_DAMAGE/" + key,
// so players who share a server see each other. The two lists are screens over the lobby.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile_keys.h"
#include "core/singleton.h"

namespace rimguard {

// The achievements, addressed by the clear key of their game mode, in the mode table's order.
inline const std::array<std::string, game_modes.size()> achievement_names = [] {
    std::array<std::string, game_modes.size()> names;
    for (size_t m = 0; m < game_modes.size(); ++m) names[m] = clear_key(game_modes[m].name);
    return names;
}();

// Where platform::service_state() keeps them: an achievement's unlock date, the best score, and
// this player's public id on the shared board (the server names rows by it, never by the key).
inline std::string achievement_state_key(std::string_view name) {
    return "achievement." + std::string(name);
}
inline constexpr const char* kBestScoreKey = "leaderboard.best";
inline constexpr const char* kBoardIdKey = "leaderboard.id";

struct LeaderboardRow {
    std::string key;
    std::string name;
    long long score = 0;
};

// Reads the cloud's leaderboard node (player key -> {"name", "score"}): malformed entries are
// skipped, names cleaned; sorted by score, best first.
std::vector<LeaderboardRow> read_leaderboard(const std::string& json_text);

struct LeaderboardHandOff {
    std::vector<LeaderboardRow> rows;
    std::mutex id_mutex;
    std::string id;  // this player's public id, as the server answered a row written
    std::atomic<bool> ready{false};
    std::atomic<int> in_flight{0};
};

class MNG_GPGS : public SingleTon<MNG_GPGS> {
  public:
    MNG_GPGS();

    void INIT_GPGS();
    // Signs in from the settings; `done` (optional) hears the outcome, on the main loop.
    void SIGN_IN_GPGS(std::function<void(bool)> done = {});
    void SIGN_OUT_GPGS();
    bool signed_in() const { return signed_in_; }
    // Empty (no value) while not signed in.
    std::string GET_GPGS_ID() const;
    std::string GET_GPGS_NAME() const;

    // Progress of the achievement named by a clear key; 100 unlocks it once, with today's date.
    void ACHIEVEMENT_UNLOCK(const std::string& _achievementName, float _score);
    // The best damage score; also written to the cloud database when one is set.
    void LEADERBOARD_SAVE(long long _score);
    void ACHIEVEMENT_OPEN();
    void LEADERBOARD_OPEN();

    // The unlock date ("2026-12-24") of an achievement, empty while locked.
    std::string unlock_date(std::string_view name) const;
    long long best_score() const;
    // This player's public id on the shared board, empty until the server named it.
    std::string board_id() const;
    // Rows of the last leaderboard read (or this player's own row alone).
    const std::vector<LeaderboardRow>& leaderboard() const { return rows_; }

    void update() override;

  private:
    void open_when_signed_in(void (MNG_GPGS::*show)());
    void show_achievements();
    void show_leaderboard();

    bool active_ = false;
    bool signed_in_ = false;
    std::vector<LeaderboardRow> rows_;
    std::shared_ptr<LeaderboardHandOff> handoff_;
};

}  // namespace rimguard
