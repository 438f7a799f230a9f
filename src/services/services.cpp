// The current-instance slots of the services and their built-in defaults, and the lobby's
// redraw hook.
#include "services/cloud_backup.h"
#include "services/game_services.h"
#include "services/music.h"
#include "services/rewarded_video.h"
#include "services/service_screens.h"

namespace rimguard::services {
namespace {

// One slot: the set instance, else a built-in default of the interface's own behaviour.
template <class T>
struct Slot {
    T* current = nullptr;
    T& get() {
        static T built_in;
        return current ? *current : built_in;
    }
};

Slot<RewardedVideo> g_video;
Slot<GameServices> g_games;
Slot<CloudBackup> g_cloud;
Slot<Music> g_music;
Slot<ServiceScreens> g_screens;
VideoRewardHandler g_video_reward;

}  // namespace

RewardedVideo& rewarded_video() {
    return g_video.get();
}
void set_rewarded_video(RewardedVideo* v) {
    g_video.current = v;
}
void grant_video_reward(const std::string& reward_tag) {
    if (g_video_reward) g_video_reward(reward_tag);
}
void set_video_reward_handler(VideoRewardHandler handler) {
    g_video_reward = std::move(handler);
}
GameServices& game_services() {
    return g_games.get();
}
void set_game_services(GameServices* g) {
    g_games.current = g;
}
CloudBackup& cloud_backup() {
    return g_cloud.get();
}
void set_cloud_backup(CloudBackup* c) {
    g_cloud.current = c;
}
Music& music() {
    return g_music.get();
}
void set_music(Music* m) {
    g_music.current = m;
}
ServiceScreens& service_screens() {
    return g_screens.get();
}
void set_service_screens(ServiceScreens* s) {
    g_screens.current = s;
}

}  // namespace rimguard::services

namespace rimguard {

std::function<void()>& lobby_redraw_hook() {
    static std::function<void()> hook;
    return hook;
}

void redraw_lobby() {
    if (lobby_redraw_hook()) lobby_redraw_hook()();
}

}  // namespace rimguard
