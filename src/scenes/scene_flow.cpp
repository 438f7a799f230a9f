// Intro routine and logo timing.
#include "scenes/scene_flow.h"

#include "engine/engine.h"
#include "platform/network.h"
#include "services/mng_server.h"

using namespace engine;

namespace rimguard {

namespace {

constexpr Color kBlack{0, 0, 0, 1};

}  // namespace

void MNG_INTRO::start() {
    start_routine(intro_routine());
}

Routine MNG_INTRO::intro_routine() {
    co_await wait(0.5);
    if (platform::has_network())
        if (MNG_SERVER* server = MNG_SERVER::H()) server->INIT_SERVER();
    co_await wait(0.5);
    eng().fade_load_scene(scenes::kLogoScene, 0.5f, 0.25f, kBlack);
}

void MNG_LOGO::start() {
    // The automatic restore from the cloud backup: the record replaces the profile when it
    // arrives, unless this device holds progress the cloud never confirmed.
    if (platform::has_network())
        if (MNG_SERVER* server = MNG_SERVER::H()) {
            server->INIT_SERVER();
            server->GET_USER_INFO();
        }
    start_routine(logo_routine());
}

Routine MNG_LOGO::logo_routine() {
    co_await wait(_SHOW_TIME);
    // A notice about the profile stays until the player has read it.
    co_await wait_until([this] {
        Node* notice = node().parent() ? find_path(*node().parent(), "NOTICE_PROFILE") : nullptr;
        return notice == nullptr;
    });
    CHANGE_SCENE();
}

void MNG_LOGO::CHANGE_SCENE() {
    eng().fade_load_scene(scenes::kLobbyScene, 0.25f, 0.25f, kBlack);
}

}  // namespace rimguard
