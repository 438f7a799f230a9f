// Reading the settings file and the table of defaults.
#include "platform/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/context.h"

namespace platform {
namespace {

// Every key the game reads, with the value it has when the file leaves it out.
const std::map<std::string, std::string>& defaults() {
    static const std::map<std::string, std::string> table = {
        {"network", "auto"},          // auto | on | off
        {"fps", "false"},             // true: the frame-time overlay over every screen
        {"language", "auto"},         // ko | en | auto: the texts' language (auto: the environment's)
        {"store_page", ""},           // the address the rating request opens; empty opens nothing
        {"cloud_address", ""},        // the cloud backup's server, "http://host:8765"; empty: no backup
        {"cloud_token", ""},          // optional access token of that server; never logged
        {"player_key", ""},           // the player's key there; empty: one made at the first start
        {"player_name", ""},          // the name on the leaderboard; left out: the login name
        {"sign_in", "ok"},            // ok | fail: whether the game-services sign-in succeeds
        {"video", "ready"},           // ready | not_ready | fail: the rewarded video stand-in
        {"damage_numbers", "false"},  // true: a hit shows its damage over the monster
    };
    return table;
}

}  // namespace

std::string Settings::get(const std::string& key) const {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    if (auto it = defaults().find(key); it != defaults().end()) return it->second;
    return "";
}

LoadedSettings parse_settings(const std::string& text, const std::string& name) {
    LoadedSettings out;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number out of range
        out.message = "settings file " + name + " is not valid JSON (" + e.what() +
                      "); running on the default settings, the file is left as it is";
        return out;
    }
    if (!doc.is_object()) {
        out.message =
            "settings file " + name +
            " must hold one JSON object of names and values; running on the default settings, the file "
            "is left as it is";
        return out;
    }
    std::string skipped;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_string()) {
            out.settings.set(it.key(), v.get<std::string>());
        } else if (v.is_number() || v.is_boolean()) {
            out.settings.set(it.key(), v.dump());
        } else if (!v.is_null()) {
            skipped += (skipped.empty() ? "" : ", ") + it.key();
        }
    }
    if (!skipped.empty())
        out.message = "settings file " + name + ": " + skipped +
                      " must be a text, a number or true/false; the default is used instead";
    return out;
}

LoadedSettings load_settings(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return {};
    // A device or a pipe would be read for ever (or block the launch): only a plain file, and one
    // of a settings file's size.
    if (!fs::is_regular_file(status))
        return {Settings{},
                "settings file " + path + " is not a regular file; running on the default settings"};
    LoadedSettings too_large{
        Settings{}, "settings file " + path + " is larger than " + std::to_string(kMaxSettingsBytes / 1024) +
                        " KiB; running on the default settings, the file is left as it is"};
    if (fs::file_size(path, ec) > kMaxSettingsBytes || ec) return too_large;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {Settings{}, "settings file " + path + " cannot be read; running on the default settings"};
    std::string text(kMaxSettingsBytes + 1, '\0');  // what grew since the size was taken is cut off
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxSettingsBytes) return too_large;
    return parse_settings(text, path);
}

std::string default_settings_path() {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "rimguard" / "settings.json").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".config" / "rimguard" / "settings.json").string();
}

const Settings& settings() {
    return context().settings;
}

bool store_setting(const std::string& key, const std::string& value, std::string& error) {
    namespace fs = std::filesystem;
    PlatformContext& c = context();
    c.settings.set(key, value);
    const std::string& file = c.settings_file;
    if (file.empty()) return true;
    nlohmann::json doc = nlohmann::json::object();
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_object()) {
            error = "settings file " + file + " is no longer one JSON object; it is left as it is";
            return false;
        }
    }
    doc[key] = value;
    const fs::path path(file), tmp(file + ".tmp");
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << "\n";
        if (!out.flush()) {
            error = "settings file " + tmp.string() + " cannot be written";
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "settings file " + file + " cannot be replaced (" + ec.message() + ")";
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace platform
