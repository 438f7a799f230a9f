// MNG_DATA: the profile manager. It survives scene loads, carries the chosen game mode from the
// lobby to the battle, seeds every missing profile key at start, can reset them all, and offers
// integer get and set on platform::profile(). At start it also sets the frame rate and starts the
// game-services sign-in through hooks that the services module fills.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/profile_keys.h"
#include "core/singleton.h"

namespace platform {
class ProfileStore;
}  // namespace platform

namespace rimguard {

// Filled by the game-services module at program start; empty hooks do nothing.
struct GameServicesHooks {
    std::function<void()> init_gpgs;     // activate the game-services client
    std::function<void()> sign_in_gpgs;  // start the sign-in; its outcome is not awaited
};
GameServicesHooks& game_services_hooks();

// INIT_DATA's work on a given store, in one batch: 0 under every absent catalogue key, present
// keys brought into their range. The launch runs it where it opens the profile (a first launch's
// writes and their sync are then off the game's thread); INIT_DATA then finds them all.
void init_profile_keys(platform::ProfileStore& store);

class MNG_DATA : public SingleTon<MNG_DATA> {
  public:
    // BALANCE::MODE_* percentage of the next battle; 0 until the lobby sets it. Not stored.
    int32_t _GAME_MODE = 0;

    // Start duties, once per run: INIT_GPGS, SIGN_IN_GPGS, SET_START, INIT_DATA, then the payment
    // of gains a result the last run stopped on still owed.
    void start() override;

    void SET_DATA(const std::string& _key, int32_t _data);
    // The integer under the key; 0 for an absent key, and nothing is created.
    int32_t GET_DATA(const std::string& _key);
    // Writes 0 under every catalogue key that is absent; present keys keep their values, brought
    // into their range (profile_key_range) with a line on stderr when they are outside it.
    void INIT_DATA();
    // Writes 0 under every catalogue key, "SAVED_GAME" included.
    void RESET_DATA();
    // Target frame rate 60.
    void SET_START();

    // The game-services hooks (game_services_hooks()).
    void INIT_GPGS();
    void SIGN_IN_GPGS();
};

}  // namespace rimguard
