// A battle played offline, then a launch online: the won progress goes up to the cloud instead of
// being overwritten by the older record; a second device then takes it at its launch. The built
// game against the built rimguard-cloud program.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "services/cloud_fixture.h"

namespace rimguard::tests {

TEST(CloudOfflineOnline, progress_won_offline_is_uploaded_not_overwritten) {
    CloudProgram cloud(temp_path("cloud.db"));
    ASSERT_GT(cloud.port, 0) << cloud.first_line;
    const auto profile = temp_path("profile.db");
    const auto settings = temp_path("settings.json");
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(profile.string() + ext);
    std::ofstream(settings) << R"({"cloud_address": ")" << cloud.address()
                            << R"(", "player_key": "family-1", "player_name": "가족"})";

    GameRun online = run_game("cloud_battle_online.txt", profile, settings);
    ASSERT_EQ(online.status, 0) << online.out;
    EXPECT_EQ(online.out, "profile USER_TICKET = 6\nstate MNG_SERVER._LOCAL_CHANGED = false\n");
    EXPECT_NE(cloud.get("USER/family-1/USER_INFO").find(R"("_TICKET":6)"), std::string::npos);

    GameRun offline = run_game("cloud_battle_offline.txt", profile, settings);
    ASSERT_EQ(offline.status, 0) << offline.out;
    EXPECT_EQ(offline.out, "profile USER_TICKET = 16\nstate MNG_SERVER._LOCAL_CHANGED = true\n");
    EXPECT_NE(cloud.get("USER/family-1/USER_INFO").find(R"("_TICKET":6)"),
              std::string::npos);  // still the old one

    GameRun back = run_game("cloud_launch_online.txt", profile, settings);
    ASSERT_EQ(back.status, 0) << back.out;
    EXPECT_EQ(back.out,
              "profile USER_TICKET = 16\nstate MNG_SERVER._LOCAL_CHANGED = false\nstate "
              "MNG_SERVER._CHOICE_PENDING = false\n");
    EXPECT_NE(cloud.get("USER/family-1/USER_INFO").find(R"("_TICKET":16)"), std::string::npos);

    // Another device of the family, fresh: its launch takes the record.
    const auto second = temp_path("second.db");
    GameRun other = run_game("cloud_launch_restore.txt", second, settings);
    ASSERT_EQ(other.status, 0) << other.out;
    EXPECT_EQ(other.out,
              "profile USER_TICKET = 16\nlabel LABEL_TICKET = 16\nstate MNG_SERVER._LOCAL_CHANGED = false\n");
    for (const auto& file : {profile, second})
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + ext);
    std::filesystem::remove(settings);
}

}  // namespace rimguard::tests
