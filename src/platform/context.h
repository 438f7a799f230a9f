// The platform's part of one game's context: the services a running game reaches through the
// platform (the profile store, the services' own state, the master volume, the music player, the
// browser, the settings and where they are written back, the network mode, the handler of unsaved
// writes). The program builds a context for each game it runs and binds it to the thread that
// runs that game (rimguard::GameContext holds this part and the services' part); profile(),
// audio(), music_player(), settings() and the rest read the context bound to the calling thread,
// so two games on two threads never see each other's. A thread that binds none has a default
// context of its own. A service left null reads as the context's built-in one (a memory profile,
// a memory volume at 1, a silent player, a browser that only logs the address).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/browser.h"
#include "platform/music.h"
#include "platform/network.h"
#include "platform/profile_store.h"
#include "platform/service_state.h"
#include "platform/settings.h"

namespace platform {

struct PlatformContext {
    PlatformContext();
    ~PlatformContext();
    PlatformContext(const PlatformContext&) = delete;
    PlatformContext& operator=(const PlatformContext&) = delete;

    // Not owned; null: the built-in one below.
    ProfileStore* profile = nullptr;
    ServiceState* service_state = nullptr;
    Audio* audio = nullptr;
    MusicPlayer* music_player = nullptr;
    Browser* browser = nullptr;

    Settings settings;          // the game's settings; the defaults until the launch reads a file
    std::string settings_file;  // where a choice the player makes is written back; empty: nowhere
    NetworkMode network_mode = NetworkMode::Off;
    // Called (on the game's loop) each time the profile store could not keep a write; none by default.
    std::function<void()> unsaved_write_handler;

    // The built-in services of this context.
    std::unique_ptr<ProfileStore> own_profile = make_memory_profile_store();
    std::unique_ptr<ServiceState> own_service_state = make_memory_service_state();
    std::unique_ptr<Audio> own_audio = make_memory_audio(1.0f);
    SilentMusicPlayer own_music_player;
    std::unique_ptr<Browser> own_browser;
};

// The context bound to this thread, else this thread's default one.
PlatformContext& context();

// Binds a context to this thread for the binding's life; the one bound before comes back after.
class ContextBinding {
  public:
    explicit ContextBinding(PlatformContext& c);
    ~ContextBinding();
    ContextBinding(const ContextBinding&) = delete;
    ContextBinding& operator=(const ContextBinding&) = delete;

  private:
    PlatformContext* previous_;
};

}  // namespace platform
