// The deployment settings the platform services read: the cloud database's address and optional
// token, the player key and name, whether sign-in succeeds and whether a video is ready. The
// program fills it from the settings file at start; tests set it directly. It is part of the game's
// context (services/context.h).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

namespace rimguard {

struct ServicesConfig {
    std::string cloud_address;  // "http://127.0.0.1:8765"; empty: no cloud backup
    std::string cloud_token;    // optional; sent, never logged
    long cloud_connect_timeout_ms = 3000;
    long cloud_request_timeout_ms = 8000;
    std::string player_key;       // letters, digits, "-" and "_"; 32 hex digits made at the first start
    std::string player_name;      // shown in the lobby and on the leaderboard
    bool sign_in_ok = true;       // settings "sign_in": "ok" or "fail"
    std::string video = "ready";  // settings "video": "ready", "not_ready" or "fail"
    // Scripted runs (headless, screenshots): each frame waits for the cloud requests in flight.
    bool settle_each_frame = false;
    // Whether the device has network now.
    std::function<bool()> online = [] { return false; };
};

ServicesConfig& services_config();  // of the context bound to this thread

// The player's name when the settings give none: the first of the login names the system offers
// (in the desktop's order: the login, the password entry, $USER) that names someone, or none.
// The browser build's C library offers "web_user" for everybody, which names no one.
std::string player_name_from_login(std::initializer_list<const char*> login_names);

}  // namespace rimguard
