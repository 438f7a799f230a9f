// Kept service nodes, the hooks the battle and MNG_DATA call, and the named fields.
#include "services/service_nodes.h"

#include <pwd.h>
#include <unistd.h>

#include <random>
#include <string_view>

#include "core/dont_destroy.h"
#include "core/mng_data.h"
#include "engine/reflect.h"
#include "engine/ui/button.h"
#include "platform/network.h"
#include "platform/service_state.h"
#include "platform/settings.h"
#include "services/cloud_backup.h"
#include "services/context.h"
#include "services/game_services.h"
#include "services/mng_ads.h"
#include "services/mng_gpgs.h"
#include "services/mng_server.h"
#include "services/mng_sound.h"
#include "services/rewarded_video.h"
#include "services/services_config.h"

namespace rimguard {

namespace {

// The services as the lobby and the battle call them, on the kept managers.
struct LocalCloudBackup final : services::CloudBackup {
    // Returns before the request is answered; the outcome is taken later by MNG_SERVER::update().
    void upload() override {
        if (MNG_SERVER* s = MNG_SERVER::H()) s->SET_USER();
    }
    void restore() override {  // the lobby's load button: asks before replacing unsynced progress
        if (MNG_SERVER* s = MNG_SERVER::H()) s->LOAD_USER();
    }
    // Tells only that an address is set. The client may still be absent, for instance when
    // INIT_SERVER() turned down the player key.
    bool configured() const override { return !services_config().cloud_address.empty(); }
};

// Holds no state: the manager is looked up at each call, so this object can be installed before
// the service nodes exist, and a call made without them does nothing.
struct LocalGameServices final : services::GameServices {
    void init() override {
        if (MNG_GPGS* g = MNG_GPGS::H()) g->INIT_GPGS();
    }
    void sign_in() override {
        if (MNG_GPGS* g = MNG_GPGS::H()) g->SIGN_IN_GPGS();
    }
    void sign_out() override {
        if (MNG_GPGS* g = MNG_GPGS::H()) g->SIGN_OUT_GPGS();
    }
    bool signed_in() override {
        MNG_GPGS* g = MNG_GPGS::H();
        return g && g->signed_in();
    }
    std::optional<std::string> player_id() override {
        // signed_in() is true only when the manager exists, which is why H() is used below without
        // another null check.
        if (!signed_in()) return std::nullopt;
        return MNG_GPGS::H()->GET_GPGS_ID();
    }
    std::optional<std::string> player_name() override {
        if (!signed_in()) return std::nullopt;
        return MNG_GPGS::H()->GET_GPGS_NAME();
    }
    void unlock_achievement(const std::string& clear_key, float score) override {
        if (MNG_GPGS* g = MNG_GPGS::H()) g->ACHIEVEMENT_UNLOCK(clear_key, score);
    }
    void save_leaderboard_score(long long score) override {
        if (MNG_GPGS* g = MNG_GPGS::H()) g->LEADERBOARD_SAVE(score);
    }
    void open_achievements() override {
        if (MNG_GPGS* g = MNG_GPGS::H()) g->ACHIEVEMENT_OPEN();
    }
    void open_leaderboard() override {
        if (MNG_GPGS* g = MNG_GPGS::H()) g->LEADERBOARD_OPEN();
    }
};

struct LocalVideo final : services::RewardedVideo {
    // Without a manager the answer is "not ready", the same as the built-in service gives.
    bool is_ready(const std::string& placement) override {
        MNG_ADS* a = MNG_ADS::H();
        return a && a->is_ready(placement);
    }
    void open(const std::string& reward_tag) override {
        if (MNG_ADS* a = MNG_ADS::H()) a->ADS_OPEN(reward_tag);
    }
};

// 128 random bits in hex.
std::string new_player_key() {
    std::random_device rd;
    std::string key;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        uint32_t v = rd();
        // Each draw gives four bytes, lowest byte first, each as two digits with the high half
        // first: 0x12345678 becomes "78563412".
        for (int j = 0; j < 4; ++j) {
            key += hex[(v >> 4) & 15];
            key += hex[v & 15];
            v >>= 8;
        }
    }
    // Eight draws make 64 digits and the first 32 are kept, at 4 bits each. Hex digits also
    // satisfy the rule for player keys that INIT_SERVER() checks: letters, digits, - and _, at
    // most 128.
    return key.substr(0, 32);
}

// The reentrant forms: games on other threads may ask at the same time.
std::string login_name() {
    char name[256];
    // getlogin_r fails where the process has no login terminal, so this source may well be null.
    const char* login = getlogin_r(name, sizeof name) == 0 ? name : nullptr;
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    // getpwuid_r returns 0 even when the user has no entry, so the result pointer is tested too.
    // The name it gives lies in buf, which has to live until the return below has copied it into a
    // string.
    const bool has_entry = getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found;
    return player_name_from_login({login, has_entry ? found->pw_name : nullptr, std::getenv("USER")});
}

}  // namespace

// The order of the list is the order of preference; null and empty entries are passed over.
// {nullptr, "web_user", "player1"} gives "player1", and a list with nothing usable gives an empty
// name.
std::string player_name_from_login(std::initializer_list<const char*> login_names) {
    for (const char* n : login_names)
        if (n && *n && std::string_view(n) != "web_user") return n;
    return "";
}

// The key names the cloud record ("USER/" + key), so it is stored as soon as it is made: a
// different key at the next start would point to another record and leave the earlier backup
// behind.
std::string desktop_player_key(platform::ServiceState& state) {
    std::string key = state.get("player.key");
    if (key.empty()) {
        key = new_player_key();
        state.set("player.key", key);
    }
    return key;
}

// The context keeps plain pointers, so the three services are static and outlive every user of
// them. The settings part must run before INIT_SERVER(), which takes its address, token and key
// from this config.
void install_services(bool scripted) {
    static LocalCloudBackup cloud;
    static LocalGameServices games;
    static LocalVideo video;
    services::ServicesContext& context = services::context();
    context.cloud_backup = &cloud;
    context.game_services = &games;
    context.rewarded_video = &video;
    // A control that cannot act answers with a refusal sound of its own.
    engine::Button::on_any_click = [](engine::Node& pressed) {
        const engine::Button* b = pressed.get<engine::Button>();
        // A click on a node without a Button counts as a tap. The two names are timed apart in
        // play_effect(), so a refusal is heard even right after a tap.
        play_effect(b && b->refusing() ? "REFUSE" : "TAP");
    };

    const platform::Settings& s = platform::settings();
    ServicesConfig& c = services_config();
    c.cloud_address = s.get("cloud_address");
    c.cloud_token = s.get("cloud_token");
    c.player_key = s.get("player_key");
    // A key from the settings wins and is not written to the service state, so removing the
    // setting brings back the key stored there.
    if (c.player_key.empty()) {
        // The desktop's key: made at the first start and kept beside the profile.
        c.player_key = desktop_player_key(platform::service_state());
    }
    // The choice hangs on in_file(), not on the text: a blank player_name in the file is used as
    // it is, without falling back to the login name.
    c.player_name = s.in_file("player_name") ? s.get("player_name") : login_name();
    // Only the exact word "fail" turns sign-in off; an unset or misspelt value leaves it on.
    c.sign_in_ok = s.get("sign_in") != "fail";
    c.video = s.get("video");
    if (c.video != "ready" && c.video != "not_ready" && c.video != "fail") c.video = "ready";
    // A function rather than a value, so the network is checked whenever someone asks, not once at
    // the start.
    c.online = [] { return platform::has_network(); };
    // Makes MNG_SERVER::update() wait within the frame for requests in flight, up to three request
    // timeouts plus one second: 7 s for a timeout of 2000 ms.
    c.settle_each_frame = scripted;
}

void build_service_nodes(engine::Node& root) {
    root.create_child("MNG_SERVER")->add<MNG_SERVER>();
    root.create_child("MNG_GPGS")->add<MNG_GPGS>();
    root.create_child("MNG_ADS")->add<MNG_ADS>();
    root.create_child("MNG_SOUND")->add<MNG_SOUND>(2);
    // Matches by name among the root's direct children, so a node renamed above must be renamed in
    // this list too, or it goes without its DontDestroy.
    for (const char* name : {"MNG_SERVER", "MNG_GPGS", "MNG_ADS", "MNG_SOUND"})
        for (auto& c : root.children())
            if (c->name() == name) c->add<DontDestroy>();
}

void register_services_state(engine::StateRegistry& r) {
    r.manager<MNG_ADS>("MNG_ADS")
        .field("REWARD_STATE", &MNG_ADS::REWARD_STATE)
        .field("LAST_OUTCOME", &MNG_ADS::LAST_OUTCOME);
    // The three custom entries have a getter and no setter, since methods compute their values.
    // Reading _LOCAL_CHANGED builds the records and their digest anew each time.
    r.manager<MNG_SERVER>("MNG_SERVER")
        .field("_ADDRESS", &MNG_SERVER::_ADDRESS)
        .field("_ID", &MNG_SERVER::_ID)
        .custom("_IS_GET_USER", -1,
                [](MNG_SERVER& s, int) { return engine::format_value(s.restore_staged()); })
        .custom("_LOCAL_CHANGED", -1,
                [](MNG_SERVER& s, int) { return engine::format_value(s.local_changed()); })
        .custom("_CHOICE_PENDING", -1,
                [](MNG_SERVER& s, int) { return engine::format_value(s.choice_pending()); });
    // ACHIEVEMENT[i]: the unlock date of the i-th mode's achievement; setting it reports progress.
    r.manager<MNG_GPGS>("MNG_GPGS")
        .custom(
            "ACHIEVEMENT", static_cast<int>(achievement_names.size()),
            [](MNG_GPGS& g, int i) { return g.unlock_date(achievement_names[static_cast<size_t>(i)]); },
            [](MNG_GPGS& g, int i, const std::string& v) {
                // Takes a number although the getter returns a date, so a value read here is not
                // meant to be written back. Text that does not parse returns false before anything
                // is reported.
                float score = 0;
                if (!engine::parse_value(v, score)) return false;
                g.ACHIEVEMENT_UNLOCK(std::string(achievement_names[static_cast<size_t>(i)]), score);
                return true;
            })
        .custom(
            "BEST_SCORE", -1, [](MNG_GPGS& g, int) { return std::to_string(g.best_score()); },
            [](MNG_GPGS& g, int, const std::string& v) {
                int score = 0;
                if (!engine::parse_value(v, score)) return false;
                // Goes through the manager like a score from a battle, instead of assigning the
                // best score directly.
                g.LEADERBOARD_SAVE(score);
                return true;
            })
        .custom("SIGNED_IN", -1, [](MNG_GPGS& g, int) { return engine::format_value(g.signed_in()); });
    // A slot index, -1 until a track has been selected; the track's name is in SOUND_LIST at that
    // index.
    r.manager<MNG_SOUND>("MNG_SOUND").field("selected", &MNG_SOUND::selected);
}

}  // namespace rimguard
