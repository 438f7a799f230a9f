// The rewarded video stand-in: readiness from the settings, the overlay, and its three outcomes.
#include "services/mng_ads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "services/cloud_fixture.h"

namespace rimguard::tests {

namespace {

struct VideoTest : CloudBackupTest {
    MNG_ADS* ads = nullptr;
    VideoTest() {
        e.load_scene_now(scenes::kLobbyScene);
        ads = e.scene_root().create_child("MNG_ADS")->add<MNG_ADS>();
        frames(1);
    }
    bool overlay() { return engine::find_path(e.scene_root(), "UI_SERVICES/POPUP_VIDEO") != nullptr; }
};

}  // namespace

TEST_F(VideoTest, outcomes_follow_the_settings_and_the_close_button) {
    struct Case {
        const char* video;
        float close_after_sec;  // < 0: watched to the end
        bool shown;
        const char* outcome;
    } cases[] = {
        {"not_ready", -1, false, ""},
        {"fail", -1, false, "failed"},
        {"ready", 4, true, "skipped"},
        {"ready", -1, true, "finished"},
    };
    for (const Case& c : cases) {
        services_config().video = c.video;
        ads->REWARD_STATE.clear();
        ads->LAST_OUTCOME.clear();
        EXPECT_EQ(ads->is_ready("rewardedVideo"), std::string(c.video) != "not_ready") << c.video;
        ads->ADS_OPEN("REWARD_RELIC");
        EXPECT_EQ(ads->REWARD_STATE, "REWARD_RELIC");  // kept whether or not a video plays
        frames(1);
        EXPECT_EQ(overlay(), c.shown) << c.video;
        if (c.close_after_sec >= 0) {
            seconds(c.close_after_sec);
            ASSERT_TRUE(overlay());
            ads->CLOSE_VIDEO();
            EXPECT_FALSE(overlay());
        } else if (c.shown) {
            seconds(MNG_ADS::kClipSec - 1);
            EXPECT_TRUE(overlay());
            seconds(1.1);
            EXPECT_FALSE(overlay()) << "the clip ends by itself";
        }
        EXPECT_LT(ads->playing_sec(), 0);
        EXPECT_EQ(ads->LAST_OUTCOME, c.outcome) << c.video;
    }
}

// Through the lobby's shop, in the built game: a watched video draws one relic for no diamonds,
// a skipped one grants nothing.
TEST(VideoDraw, a_watched_video_draws_one_relic_and_a_skipped_one_nothing) {
    const auto profile = temp_path("profile.db");
    const auto settings = temp_path("settings.json");
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(profile.string() + ext);
    std::ofstream(settings) << R"({"video": "ready", "player_key": "viewer-1"})";
    GameRun run = run_game("video_draw.txt", profile, settings);
    ASSERT_EQ(run.status, 0) << run.out;
    std::istringstream lines(run.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 15u) << run.out;
    EXPECT_EQ(got[0], "state MNG_ADS.LAST_OUTCOME = finished");
    EXPECT_EQ(got[1], "profile USER_DIAMOND = 500");
    int owned = 0;
    for (int n = 0; n < 8; ++n) owned += got[2 + n].back() != '0' ? 1 : 0;
    EXPECT_EQ(owned, 1) << run.out;  // a fresh profile: the one draw gave one relic its first level
    EXPECT_EQ(got[10], "state MNG_ADS.LAST_OUTCOME = skipped");
    EXPECT_EQ(got[11], "profile USER_DIAMOND = 500");
    EXPECT_EQ(got[12], "visible RESULT_RELIC_EFFECT = false");
    EXPECT_EQ(got[13], got[9]);  // relic 7's level after the skip, as after the draw
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(profile.string() + ext);
    std::filesystem::remove(settings);
}

}  // namespace rimguard::tests
