// MNG_DATA: profile seeding and reset over the key catalogue, integer access, the start duties.
#include "core/mng_data.h"

#include <algorithm>
#include <cstdio>

#include "core/purchase.h"
#include "engine/engine.h"
#include "platform/profile_store.h"

namespace rimguard {

GameServicesHooks& game_services_hooks() {
    thread_local GameServicesHooks hooks;  // of this thread's game
    return hooks;
}

void MNG_DATA::start() {
    INIT_GPGS();
    SIGN_IN_GPGS();
    SET_START();
    INIT_DATA();
    pay_unpaid_gains(platform::profile());  // a battle's result the last run stopped on
}

void MNG_DATA::SET_DATA(const std::string& _key, int32_t _data) {
    platform::profile().set_int(_key, _data);
}

int32_t MNG_DATA::GET_DATA(const std::string& _key) {
    return platform::profile().get_int(_key, 0);
}

void MNG_DATA::INIT_DATA() {
    init_profile_keys(platform::profile());
}

void init_profile_keys(platform::ProfileStore& store) {
    platform::ProfileBatch batch(store);
    for (std::string_view key : profile_key_catalogue) {
        std::string k(key);
        if (!store.has_key(k)) {
            store.set_int(k, 0);
            continue;
        }
        // A value outside the game's range (a hand-edited or damaged file) would overflow the sums
        // that use it: it is brought into the range, and the log says so.
        const int32_t v = store.get_int(k);
        const KeyRange r = profile_key_range(key);
        if (v >= r.lo && v <= r.hi) continue;
        const int32_t kept = std::clamp(v, r.lo, r.hi);
        std::fprintf(stderr, "rimguard: profile %s = %d is outside %d..%d; using %d\n", k.c_str(), v, r.lo,
                     r.hi, kept);
        store.set_int(k, kept);
    }
}

void MNG_DATA::RESET_DATA() {
    platform::ProfileStore& store = platform::profile();
    platform::ProfileBatch batch(store);
    // Overwrites without looking, unlike INIT_DATA(). Keys outside the catalogue are not touched.
    for (std::string_view key : profile_key_catalogue) store.set_int(std::string(key), 0);
}

void MNG_DATA::SET_START() {
    // Without a running engine the frame rate is left alone and the other start duties still run.
    if (engine::Engine* e = engine::Engine::current_or_null()) e->set_target_frame_rate(60);
}

void MNG_DATA::INIT_GPGS() {
    if (game_services_hooks().init_gpgs) game_services_hooks().init_gpgs();
}

void MNG_DATA::SIGN_IN_GPGS() {
    if (game_services_hooks().sign_in_gpgs) game_services_hooks().sign_in_gpgs();
}

}  // namespace rimguard
