// The program as a launch makes it: the profile store opened, the authored data loaded, the
// scenes, templates and named fields registered, and the intro started. The window, the
// headless runner and the tests all start the game through it.
// Each program builds the game's context (services/context.h: the profile, the settings, the
// services) and binds it to the thread that makes it, from its construction to its end, so two
// programs on two threads play two games that share nothing. A program is made, played and ended
// on one thread; programs on one thread end in the reverse order they were made.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "app/game_folders.h"
#include "app/options.h"
#include "engine/engine.h"
#include "platform/profile_store.h"
#include "platform/service_state.h"
#include "platform/settings.h"
#include "services/context.h"

namespace app {

// The fixed frame of every run that is not shown in a window: the headless runner, the autoplay,
// replays, the fuzz and the program's own first frame.
constexpr double kFrameSec = 1.0 / 60.0;

class Program {
  public:
    explicit Program(Options options);
    ~Program();

    // Before init: the profile is played in memory (nothing is stored), and the logo screen says
    // so with `notice` (the page does it when another tab holds the profile).
    void play_in_memory(std::string notice);
    // Opens the profile and loads the data; false with a message when the game cannot run.
    bool init(std::string& error);
    // Loads the intro scene and runs the first frame: the managers kept across scenes exist then.
    void start();
    // The part of init() that waits on the disk (the data folder found, the profile opened: a
    // fresh profile's first writes) on a thread of its own, while the caller opens the window;
    // init() waits for it. The game itself starts on the thread that calls init(), as it binds
    // its context to that thread.
    void open_files_in_background();
    // Puts the frame-time overlay over every scene (kept across scene loads); once is enough.
    void show_frame_time();
    static constexpr const char* kFrameTimeNode = "CHECK_FPS";

    engine::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }
    // Plain words for the player when the profile had to be set aside (else empty).
    const std::string& profile_notice() const { return notice_; }

  private:
    // The data folder, the settings file and the profile, as init() needs them; a first launch's
    // writes (every profile key, the desktop's player key).
    void open_files();
    // The settings read, the network mode they name, and the game services' start hooks.
    void load_settings();
    // The texts' language: --language, else the settings file's `language` (Korean in a run on its
    // own settings without a settings file given).
    void choose_language(const platform::Settings& s, bool own_only);

    Options options_;
    rimguard::GameContext context_;
    rimguard::ContextBinding bound_{context_};
    std::unique_ptr<platform::ProfileStore> store_;
    std::unique_ptr<platform::ServiceState> service_state_;
    std::string notice_;
    std::string settings_path_;               // where a choice the player makes is written back
    platform::LoadedSettings settings_read_;  // what open_files() read there (nothing: the defaults)
    std::unique_ptr<engine::Engine> engine_;
    FolderFound data_;
    std::thread opening_;
};

}  // namespace app
