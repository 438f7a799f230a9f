// Kept service nodes, the hooks the battle and MNG_DATA call, and the named fields.
#include "services/service_nodes.h"

#include "core/mng_data.h"
#include "engine/reflect.h"
#include "scenes/scene_flow.h"
#include "services/cloud_hooks.h"
#include "services/game_services_hooks.h"
#include "services/mng_ads.h"
#include "services/mng_gpgs.h"
#include "services/mng_server.h"
#include "services/mng_sound.h"
#include "services/services_config.h"

namespace rimguard {

void build_service_nodes(engine::Node& root) {
    root.create_child("MNG_SERVER")->add<MNG_SERVER>();
    root.create_child("MNG_GPGS")->add<MNG_GPGS>();
    root.create_child("MNG_ADS")->add<MNG_ADS>();
    root.create_child("MNG_SOUND")->add<MNG_SOUND>(2);
    for (const char* name : {"MNG_SERVER", "MNG_GPGS", "MNG_ADS", "MNG_SOUND"})
        for (auto& c : root.children())
            if (c->name() == name) c->add<DontDestroy>();
    GameServicesHooks& hooks = game_services_hooks();
    hooks.init_gpgs = [] {
        if (MNG_GPGS* g = MNG_GPGS::H()) g->INIT_GPGS();
    };
    hooks.sign_in_gpgs = [] {
        if (MNG_GPGS* g = MNG_GPGS::H()) g->SIGN_IN_GPGS();
    };
}

void upload_profile() {
    if (!services_config().online()) return;
    if (MNG_SERVER* s = MNG_SERVER::H()) s->SET_USER();
}

void unlock_achievement(const std::string& achievement_name, float score) {
    if (MNG_GPGS* g = MNG_GPGS::H()) g->ACHIEVEMENT_UNLOCK(achievement_name, score);
}

void save_leaderboard_score(long long score) {
    if (MNG_GPGS* g = MNG_GPGS::H()) g->LEADERBOARD_SAVE(score);
}

void register_services_state(engine::StateRegistry& r) {
    r.manager<MNG_ADS>("MNG_ADS").field("REWARD_STATE", &MNG_ADS::REWARD_STATE);
    r.manager<MNG_SERVER>("MNG_SERVER")
        .field("_ADDRESS", &MNG_SERVER::_ADDRESS)
        .field("_ID", &MNG_SERVER::_ID)
        .custom("_IS_GET_USER", -1, [](MNG_SERVER& s, int) { return engine::format_value(s._IS_GET_USER()); })
        .custom("_LOCAL_CHANGED", -1, [](MNG_SERVER& s, int) { return engine::format_value(s.local_changed()); })
        .custom("_CHOICE_PENDING", -1, [](MNG_SERVER& s, int) { return engine::format_value(s.choice_pending()); });
    r.manager<MNG_SOUND>("MNG_SOUND").field("selected", &MNG_SOUND::selected);
}

}  // namespace rimguard
