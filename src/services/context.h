// One game's context: the services a game needs, which the program builds for each game it runs
// and binds to the thread that runs it. The platform's part (platform/context.h: the profile, the
// settings, the volume, the music player, ...) and the services' part below: the rewarded video,
// the game services, the cloud backup, the services' screens, the grant of a watched video's
// reward, the lobby's redraw after a restore, and the services' deployment settings. Each
// accessor (rewarded_video(), cloud_backup(), services_config(), ...) reads the context bound to
// the calling thread; a thread that binds none has a default one of its own. A service left null
// reads as the built-in one of its interface (nothing ready, not signed in, no backup, no screens).
#pragma once

#include <functional>
#include <string>

#include "platform/context.h"
#include "services/cloud_backup.h"
#include "services/game_services.h"
#include "services/rewarded_video.h"
#include "services/service_screens.h"
#include "services/services_config.h"

namespace rimguard::services {

struct ServicesContext {
    // Not owned; null: the built-in one below.
    RewardedVideo* rewarded_video = nullptr;
    GameServices* game_services = nullptr;
    CloudBackup* cloud_backup = nullptr;
    ServiceScreens* service_screens = nullptr;
    // Who grants a watched video's reward (the lobby's shop while it lives); empty: nobody.
    VideoRewardHandler video_reward;
    // The lobby redraws itself after a restore; the lobby fills it.
    std::function<void()> lobby_redraw;
    ServicesConfig config;

    RewardedVideo own_rewarded_video;
    GameServices own_game_services;
    CloudBackup own_cloud_backup;
    ServiceScreens own_service_screens;
};

// The services' part of the context bound to this thread, else of this thread's default one.
ServicesContext& context();

}  // namespace rimguard::services

namespace rimguard {

struct GameContext {
    platform::PlatformContext platform;
    services::ServicesContext services;
};

// Binds a game's context to this thread for the binding's life (the program's run of that game);
// the one bound before comes back after.
class ContextBinding {
  public:
    explicit ContextBinding(GameContext& c);
    ~ContextBinding();
    ContextBinding(const ContextBinding&) = delete;
    ContextBinding& operator=(const ContextBinding&) = delete;

  private:
    platform::ContextBinding platform_;
    services::ServicesContext* previous_;
};

}  // namespace rimguard
