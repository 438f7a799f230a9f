// The deployment settings: a flat JSON object of names and values in
// $XDG_CONFIG_HOME/rimguard/settings.json (else ~/.config/rimguard/settings.json), or the file
// given with --settings. Any module reads its value by key; a key the file leaves out reads as
// its default from the table in settings.cpp (add a row there for a new key).
// - A missing file is no fault: every key reads as its default.
// - Only a regular file of at most 64 KiB is read: a device, a pipe or a huge file gets a message
//   and the defaults, like a malformed file.
// - A malformed file gets one clear message; the game runs on the defaults, and the file is
//   never written, so the player's broken file stays as it was for them to mend.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace platform {

inline constexpr uintmax_t kMaxSettingsBytes = 64 * 1024;  // far more than every key takes

class Settings {
  public:
    // The file's value of `key` as text (numbers as written, true/false), else the key's default
    // from the table, else "".
    std::string get(const std::string& key) const;
    bool in_file(const std::string& key) const { return values_.count(key) > 0; }
    void set(const std::string& key, const std::string& value) { values_[key] = value; }

  private:
    std::map<std::string, std::string> values_;
};

struct LoadedSettings {
    Settings settings;
    std::string message;  // empty, or what was wrong with the file (English, with its path)
};

// Reads the file at `path`; see the rules above.
LoadedSettings load_settings(const std::string& path);
// The same from a text (`name` for messages).
LoadedSettings parse_settings(const std::string& text, const std::string& name);

std::string default_settings_path();
// The game's settings: those of the context bound to this thread (platform/context.h), the
// defaults until the launch puts the file's there. The context's `settings_file` is where a choice
// the player makes in the game (the language) is written back; empty (the default) writes nothing.
// The launch names a file it read cleanly or that did not exist.
const Settings& settings();
// Sets `key` in the game's settings and, when a file is named, in that file: its other keys stay
// as they are, and the file is replaced whole (written beside it, then renamed). False with
// `error` when the file could not be written (the program's settings hold the value all the same).
bool store_setting(const std::string& key, const std::string& value, std::string& error);

}  // namespace platform
