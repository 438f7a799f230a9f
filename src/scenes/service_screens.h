// The platform services' own screens, drawn over whatever scene is showing (in practice the
// lobby) on a UI layer of their own above the scene's UI: the achievement list, the damage
// leaderboard, the rewarded video's overlay and the cloud backup's keep-which prompt.
#pragma once

#include <functional>

#include "services/cloud_records.h"

namespace rimguard {

// The keep-which prompt comparing this device's progress with the cloud's; false when it is
// already showing or no scene is loaded.
bool show_cloud_choice(const USER_INFO& local_info, const USER_RELIC& local_relic,
                       const USER_INFO& cloud_info, const USER_RELIC& cloud_relic);
void close_cloud_choice();
bool cloud_choice_showing();

// The lobby redraws itself after a restore; the lobby fills the hook.
std::function<void()>& lobby_redraw_hook();
void redraw_lobby();

void show_achievement_screen();
void show_leaderboard_screen();
// The back key: closes an open achievement list or leaderboard at the end of this frame.
bool close_lists_at_end_of_frame();
// Redraws the open leaderboard from MNG_GPGS's rows.
void refresh_leaderboard_screen();

void open_video_overlay();
// Played fraction 0..1 of the clip.
void update_video_overlay(float fraction);
void close_video_overlay();

}  // namespace rimguard
