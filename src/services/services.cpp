// The services' part of the context bound to each thread, its accessors, and the lobby's redraw.
#include "services/context.h"

namespace rimguard::services {
namespace {

// Not owned: points into the GameContext of the latest live ContextBinding on this thread, so that
// context must outlive its binding; null while none is bound.
thread_local ServicesContext* t_bound = nullptr;

}  // namespace

ServicesContext& context() {
    if (t_bound) return *t_bound;
    // Built at this thread's first unbound call and kept until the thread ends; settings written
    // here are not seen once a binding is in place.
    thread_local ServicesContext own;
    return own;
}

RewardedVideo& rewarded_video() {
    ServicesContext& c = context();
    // A set pointer replaces the context's own object, which otherwise answers, so callers always
    // get a usable reference.
    return c.rewarded_video ? *c.rewarded_video : c.own_rewarded_video;
}
void grant_video_reward(const std::string& reward_tag) {
    // With no handler set, the reward tag is dropped silently.
    if (const VideoRewardHandler& grant = context().video_reward) grant(reward_tag);
}
GameServices& game_services() {
    ServicesContext& c = context();
    return c.game_services ? *c.game_services : c.own_game_services;
}
CloudBackup& cloud_backup() {
    ServicesContext& c = context();
    return c.cloud_backup ? *c.cloud_backup : c.own_cloud_backup;
}
ServiceScreens& service_screens() {
    ServicesContext& c = context();
    return c.service_screens ? *c.service_screens : c.own_service_screens;
}

}  // namespace rimguard::services

namespace rimguard {

ServicesConfig& services_config() {
    return services::context().config;
}

void redraw_lobby() {
    if (const std::function<void()>& redraw = services::context().lobby_redraw) redraw();
}

// Bindings nest: bind A, then B, and ending B brings A back. End them in reverse order, on the
// thread that made them.
ContextBinding::ContextBinding(GameContext& c) : platform_(c.platform), previous_(services::t_bound) {
    services::t_bound = &c.services;
}

ContextBinding::~ContextBinding() {
    services::t_bound = previous_;
}

}  // namespace rimguard
