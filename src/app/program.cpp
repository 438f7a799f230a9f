// Launch of the program.
#include "app/program.h"

#include <cstdio>
#include <mutex>

#include "app/game_folders.h"
#include "combat/tower_records.h"
#include "core/data_dir.h"
#include "core/mng_data.h"
#include "core/mng_exp.h"
#include "core/mng_round.h"
#include "core/scene_names.h"
#include "engine/reflect.h"
#include "platform/i18n.h"
#include "platform/network.h"
#include "platform/settings.h"
#include "scenes/check_fps.h"
#include "scenes/scenes.h"
#include "services/game_services.h"
#include "services/service_nodes.h"

namespace app {

Program::Program(Options options) : options_(std::move(options)) {}

Program::~Program() {
    if (opening_.joinable()) opening_.join();
    engine_.reset();
}

void Program::play_in_memory(std::string notice) {
    options_.memory_profile = true;
    notice_ = std::move(notice);
}

void Program::open_files() {
    data_ = find_data_folder(data_search(options_.data_dir));
    if (data_.path.empty()) return;  // the launch stops: no profile is made for it
    // Scripted runs (headless, screenshots, benchmarks, the fuzz), replays and the autoplay are the
    // same on every machine and stay off the player's settings (and so their cloud) unless given a
    // settings file of their own.
    settings_path_ = options_.settings.empty() ? platform::default_settings_path() : options_.settings;
    if (!own_settings_only(options_) || !options_.settings.empty())
        settings_read_ = platform::load_settings(settings_path_);
    if (options_.memory_profile) {
        store_ = platform::make_memory_profile_store();
        service_state_ = platform::make_memory_service_state();
    } else {
        std::string path = options_.profile.empty() ? platform::default_profile_path() : options_.profile;
        platform::OpenedProfile opened = platform::open_sqlite_profile(path);
        store_ = std::move(opened.store);
        notice_ = opened.notice;
        if (!opened.detail.empty()) std::fprintf(stderr, "rimguard: %s\n", opened.detail.c_str());
        // The services keep their state in the profile file only while the profile itself is
        // kept there: never in a file that is left untouched, read-only, full or in use.
        std::string state_message;
        service_state_ = opened.on_file ? platform::open_service_state(path, state_message)
                                        : platform::make_memory_service_state();
        if (!state_message.empty()) std::fprintf(stderr, "rimguard: %s\n", state_message.c_str());
    }
    // A first launch writes every profile key and the desktop's player key here: a window launch
    // then waits on their sync behind the window's opening, not before its first frame.
    rimguard::init_profile_keys(*store_);
    if (settings_read_.settings.get("player_key").empty()) rimguard::desktop_player_key(*service_state_);
}

void Program::open_files_in_background() {
    opening_ = std::thread([this] { open_files(); });
}

bool Program::init(std::string& error) {
    if (opening_.joinable())
        opening_.join();
    else
        open_files();
    if (data_.path.empty()) {
        error = data_.error;
        return false;
    }
    context_.platform.profile = store_.get();
    context_.platform.service_state = service_state_.get();
    load_settings();

    engine::EngineConfig config;
    config.seed = options_.seed;
    engine_ = std::make_unique<engine::Engine>(config);

    // Authored data is checked before anything runs: a broken file stops the program here.
    rimguard::set_data_dir(data_.path);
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
    // The named fields are the same for every game: registered once a process, by whichever
    // program starts first.
    static std::once_flag fields_registered;
    std::call_once(fields_registered,
                   [] { rimguard::scenes::register_state_fields(engine::state_registry()); });
    return true;
}

void Program::load_settings() {
    const bool scripted = scripted_run(options_);
    const bool own_only = own_settings_only(options_);
    const std::string& path = settings_path_;
    const platform::LoadedSettings& loaded = settings_read_;
    if (!loaded.message.empty()) std::fprintf(stderr, "rimguard: %s\n", loaded.message.c_str());
    context_.platform.settings = loaded.settings;
    // The player's choices (language, damage numbers) are written back to a file that was read
    // cleanly (or is not there yet); a run on its own settings writes only to a file it was given.
    const bool writable = loaded.message.empty() && (!own_only || !options_.settings.empty());
    context_.platform.settings_file = writable ? path : "";
    // The autoplay plays as a player online (the lobby's shop wants the network), on every machine
    // alike; with no settings file it has no cloud to reach.
    platform::NetworkMode mode = !own_only           ? platform::NetworkMode::Auto
                                 : options_.autoplay ? platform::NetworkMode::On
                                                     : platform::NetworkMode::Off;
    if (loaded.settings.in_file("network") &&
        !platform::parse_network_mode(loaded.settings.get("network"), mode))
        std::fprintf(stderr, "rimguard: settings: network is auto, on or off, not '%s'; using %s\n",
                     loaded.settings.get("network").c_str(), platform::network_mode_name(mode));
    context_.platform.network_mode = mode;
    choose_language(loaded.settings, own_only);
    // MNG_DATA's start duties reach the game services through the current client.
    rimguard::game_services_hooks().init_gpgs = [] { rimguard::services::game_services().init(); };
    rimguard::game_services_hooks().sign_in_gpgs = [] { rimguard::services::game_services().sign_in(); };
    rimguard::install_services(scripted);
}

void Program::choose_language(const platform::Settings& s, bool own_only) {
    platform::set_locale_dirs(locale_folders());
    // Runs on their own settings (scripted runs, replays, the autoplay) are Korean unless told: by
    // --language, or by a settings file given to them.
    std::string asked = options_.language;
    if (asked.empty()) asked = own_only && options_.settings.empty() ? "ko" : s.get("language");
    const std::vector<std::string> have = platform::available_languages();
    std::string code = platform::resolve_language(asked, have);
    if (asked != "auto" && code != asked)
        std::fprintf(stderr, "rimguard: language '%s' has no catalogue here (%s); the texts are Korean\n",
                     asked.c_str(), platform::locale_dirs().back().c_str());
    std::string error;
    if (!platform::set_language(code, &error)) {
        std::fprintf(stderr, "rimguard: %s; the texts are Korean\n", error.c_str());
        platform::set_language("ko");
    }
}

void Program::start() {
    engine_->load_scene_now(rimguard::scenes::kIntroScene);
    engine_->frame(kFrameSec);
    // Scripted runs follow their command line only, so a player's setting never shows in them.
    const bool scripted = scripted_run(options_);
    if (options_.fps || (!scripted && platform::settings().get("fps") == "true")) show_frame_time();
}

void Program::show_frame_time() {
    // Makes a second call harmless: the node found by name means the overlay is already there.
    if (engine::find_path(engine_->kept_root(), kFrameTimeNode)) return;
    auto* overlay = engine_->kept_root().create_child(kFrameTimeNode)->add<rimguard::CheckFPS>();
    // A 20-pixel line in the top strip above the HUD, in a green that reads on every scene.
    overlay->fFont_Size = 128;
    overlay->Red = 0.55f, overlay->Green = 1.0f, overlay->Blue = 0.45f;
}

}  // namespace app
