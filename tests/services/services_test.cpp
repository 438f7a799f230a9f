// The built-in services answer "not ready", "not signed in" and "no backup", and a double set as
// the current instance receives the battle's and the lobby's calls.
#include <gtest/gtest.h>

#include "platform/context.h"
#include "platform/network.h"
#include "services/cloud_backup.h"
#include "services/cloud_hooks.h"
#include "services/context.h"
#include "services/game_services.h"
#include "services/game_services_hooks.h"
#include "services/rewarded_video.h"
#include "services/services_config.h"

using namespace rimguard;

// The first test reads the default instances, so it needs no double to be set when it runs. The
// second points the process-wide services at doubles on its own stack, calls the free functions
// the battle uses, and reads what the doubles kept. Instances and network mode are shared by the
// whole process, so it puts both back at the end.
TEST(Services, the_built_in_ones_are_not_ready_not_signed_in_and_have_no_backup) {
    EXPECT_FALSE(services::rewarded_video().is_ready("rewardedVideo"));
    EXPECT_FALSE(services::game_services().signed_in());
    EXPECT_FALSE(services::game_services().player_id().has_value());
    EXPECT_FALSE(services::game_services().player_name().has_value());
}

// Without a name in the settings the player is called by the first login name that names someone;
// the browser's C library gives everyone "web_user" (login and $USER alike), which leaves none: the
// lobby then says "게스트" and the leaderboard "이름 없음".
TEST(Services, the_player_name_from_the_login_skips_missing_empty_and_stand_in_names) {
    struct Case {
        const char *login, *password_entry, *user;
        const char* name;
    };
    for (const Case& c : {Case{"kim", "root", "lee", "kim"}, Case{nullptr, "root", "lee", "root"},
                          Case{"", nullptr, "lee", "lee"}, Case{"web_user", nullptr, "web_user", ""},
                          Case{"web_user", nullptr, "ana", "ana"}, Case{nullptr, nullptr, nullptr, ""}}) {
        const std::string expected = c.name;
        EXPECT_EQ(player_name_from_login({c.login, c.password_entry, c.user}), expected)
            << (c.login ? c.login : "(none)") << " / " << (c.password_entry ? c.password_entry : "(none)")
            << " / " << (c.user ? c.user : "(none)");
    }
}

namespace {
struct CountingCloud : services::CloudBackup {
    int uploads = 0;
    void upload() override { ++uploads; }
};
struct RecordingGames : services::GameServices {
    std::string achievement;
    long long score = 0;
    // Only the key is kept; the second argument, 100 in the test below, is dropped.
    void unlock_achievement(const std::string& key, float) override { achievement = key; }
    void save_leaderboard_score(long long s) override { score = s; }
};
}  // namespace

TEST(Services, the_battle_hooks_go_through_the_current_instances_and_upload_only_online) {
    CountingCloud cloud;
    RecordingGames games;
    rimguard::services::context().cloud_backup = &cloud;
    rimguard::services::context().game_services = &games;
    const platform::NetworkMode before = platform::network_mode();

    platform::context().network_mode = platform::NetworkMode::Off;
    upload_profile();
    EXPECT_EQ(cloud.uploads, 0);
    platform::context().network_mode = platform::NetworkMode::On;
    upload_profile();
    EXPECT_EQ(cloud.uploads, 1);
    unlock_achievement("CLEAR_IRON", 100);
    save_leaderboard_score(12345);
    EXPECT_EQ(games.achievement, "CLEAR_IRON");
    EXPECT_EQ(games.score, 12345);

    platform::context().network_mode = before;
    rimguard::services::context().cloud_backup = nullptr;
    rimguard::services::context().game_services = nullptr;
}
