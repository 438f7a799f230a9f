// The memory profile store (tests, and the fallback when no file can be used), the current-store
// slot behind profile(), and the default location of the profile file.
#include "platform/profile_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/context.h"
#include "platform/profile_values.h"

namespace platform {
namespace {

// Keeps a profile in memory, picks the store that the calling thread's context uses, and works out
// where the profile file belongs. The memory store hands each call to a ProfileValues map, so its
// contents last as long as the store object. It inherits the base class's batch calls, which do
// nothing, because each set takes effect at once.
class MemoryProfileStore final : public ProfileStore {
  public:
    MemoryProfileStore() = default;
    explicit MemoryProfileStore(ProfileValues values) : values_(std::move(values)) {}
    bool has_key(const std::string& key) override { return values_.has(key); }
    int get_int(const std::string& key, int fallback) override { return values_.get<int>(key, fallback); }
    // The comma runs the set first and then yields true, since a write to the map has no storage
    // step that could report failure.
    bool set_int(const std::string& key, int value) override { return values_.set(key, value), true; }
    float get_float(const std::string& key, float fallback) override {
        return values_.get<float>(key, fallback);
    }
    // A set replaces the value and its type: after set_int("a", 3) and set_float("a", 1.5f),
    // get_int("a", 7) gives 7.
    bool set_float(const std::string& key, float value) override { return values_.set(key, value), true; }
    std::string get_string(const std::string& key, const std::string& fallback) override {
        return values_.get<std::string>(key, fallback);
    }
    bool set_string(const std::string& key, const std::string& value) override {
        return values_.set(key, value), true;
    }
    // Erasing a key that is absent also returns true.
    bool delete_key(const std::string& key) override { return values_.erase(key), true; }

  private:
    ProfileValues values_;
};

}  // namespace

void report_unsaved_write() {
    if (const std::function<void()>& handler = context().unsaved_write_handler) handler();
}

std::unique_ptr<ProfileStore> make_memory_profile_store() {
    return std::make_unique<MemoryProfileStore>();
}

std::unique_ptr<ProfileStore> make_memory_profile_store(ProfileValues values) {
    return std::make_unique<MemoryProfileStore>(std::move(values));
}

ProfileStore& profile() {
    PlatformContext& c = context();
    // A store placed in the context wins; otherwise own_profile is dereferenced unchecked, so the
    // context must hold one.
    return c.profile ? *c.profile : *c.own_profile;
}

std::string default_profile_path() {
    // XDG: an unset, empty or relative XDG_DATA_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/rimguard/profile.db";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        // An empty HOME counts as unset and falls through to the user database's entry.
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        home = pw->pw_dir;
    }
    // With no home folder known, the path is relative to the working directory.
    if (home.empty()) return "rimguard-profile.db";
    return home + "/.local/share/rimguard/profile.db";
}

}  // namespace platform
