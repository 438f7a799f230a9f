// The services' own screens as the services open, update and close them: the achievement list,
// the damage leaderboard, the rewarded video's overlay and the cloud backup's keep-which prompt.
// They are scene layouts, so the scenes draw them: registering the scenes puts theirs in the game's
// context (over whatever scene is showing, on a UI layer of their own above the scene's UI). Until
// then the built-in screens draw nothing, and nothing is showing.
#pragma once

#include <functional>

#include "services/cloud_records.h"

namespace rimguard::services {

class ServiceScreens {
  public:
    virtual ~ServiceScreens() = default;
    // The keep-which prompt comparing this device's progress with the cloud's; false when it is
    // already showing or no scene is loaded.
    virtual bool show_cloud_choice(const USER_INFO& local_info, const USER_RELIC& local_relic,
                                   const USER_INFO& cloud_info, const USER_RELIC& cloud_relic) {
        return false;
    }
    virtual void close_cloud_choice() {}
    virtual bool cloud_choice_showing() { return false; }

    virtual void show_achievement_screen() {}
    virtual void show_leaderboard_screen() {}
    // The back key: closes an open achievement list or leaderboard at the end of this frame.
    virtual bool close_lists_at_end_of_frame() { return false; }
    // Redraws the open leaderboard from MNG_GPGS's rows.
    virtual void refresh_leaderboard_screen() {}

    virtual void open_video_overlay() {}
    // Played fraction 0..1 of the clip.
    virtual void update_video_overlay(float fraction) {}
    virtual void close_video_overlay() {}
};

ServiceScreens& service_screens();  // of the context bound to this thread (services/context.h)

}  // namespace rimguard::services

namespace rimguard {

// The lobby redraws itself after a restore: calls the context's `lobby_redraw`, which the lobby fills.
void redraw_lobby();

}  // namespace rimguard
