// Launch of the program.
#include "app/program.h"

#include <cstdio>

#include "app/runner.h"
#include "core/data_dir.h"
#include "combat/tower_records.h"
#include "core/mng_round.h"
#include "lobby/mng_exp.h"
#include "engine/reflect.h"
#include "scenes/scene_flow.h"
#include "scenes/scenes.h"

namespace app {

Program::Program(Options options) : options_(std::move(options)) {}

Program::~Program() {
    engine_.reset();
    platform::set_profile(nullptr);
}

bool Program::init(std::string& error) {
    std::string path = options_.profile.empty() ? platform::default_profile_path() : options_.profile;
    // Fuzzing never plays on the player's own profile unless told to.
    platform::OpenedProfile opened = options_.fuzz > 0 && options_.profile.empty()
                                         ? platform::OpenedProfile{platform::make_memory_profile_store(), "", "", ""}
                                         : platform::open_sqlite_profile(path);
    store_ = std::move(opened.store);
    notice_ = opened.notice;
    if (!opened.detail.empty()) std::fprintf(stderr, "rimguard: %s\n", opened.detail.c_str());
    platform::set_profile(store_.get());

    engine::EngineConfig config;
    config.seed = options_.seed;
    engine_ = std::make_unique<engine::Engine>(config);

    // Authored data is checked before anything runs: a broken file stops the program here.
    if (!options_.data_dir.empty()) rimguard::set_data_dir(options_.data_dir);
    try {
        rimguard::round_tables();
        rimguard::tower_records();
        rimguard::exp_tables();
    } catch (const std::exception& ex) {
        error = ex.what();
        return false;
    }

    rimguard::scenes::SceneContext context;
    context.profile_notice = notice_;
    try {
        rimguard::scenes::register_scenes(*engine_, context);
    } catch (const std::exception& ex) {
        error = ex.what();
        return false;
    }
    static bool fields_registered = false;
    if (!fields_registered) {
        rimguard::scenes::register_state_fields(engine::state_registry());
        fields_registered = true;
    }
    return true;
}

void Program::start() {
    engine_->load_scene_now(rimguard::scenes::kIntroScene);
    engine_->frame(kFrameSec);
}

}  // namespace app
