// The profile store: the persistent key-value store of integers, floats and texts that holds the
// player's profile and the battle snapshot. A key holds one typed value; reading it as another
// type yields the fallback. profile() is the store the game uses: a memory store until the
// program sets the SQLite one (open_sqlite_profile) with set_profile.
#pragma once

#include <memory>
#include <string>

namespace platform {

class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    virtual bool has_key(const std::string& key) = 0;
    virtual int get_int(const std::string& key, int fallback = 0) = 0;
    virtual void set_int(const std::string& key, int value) = 0;
    virtual float get_float(const std::string& key, float fallback = 0) = 0;
    virtual void set_float(const std::string& key, float value) = 0;
    virtual std::string get_string(const std::string& key, const std::string& fallback = "") = 0;
    virtual void set_string(const std::string& key, const std::string& value) = 0;
    virtual void delete_key(const std::string& key) = 0;
    // Many sets as one durable write (the battle snapshot); nesting allowed; sets inside are still visible at once.
    virtual void begin_batch() {}
    virtual void commit_batch() {}
};

std::unique_ptr<ProfileStore> make_memory_profile_store();

struct OpenedProfile {
    std::unique_ptr<ProfileStore> store;  // never null
    std::string notice;    // empty, or a plain-words message for the player (Korean) about what happened
    std::string detail;    // the same for the log/stderr in English, with paths
    std::string moved_to;  // where a damaged file was moved, if it was
};

// Opens (or creates, with its parent folders) the profile file at `path`. A file that is not a
// Rimguard profile or is damaged is moved aside, never deleted, and a fresh profile is created;
// when no file can be used the store is a memory store and the notice says progress is not saved.
OpenedProfile open_sqlite_profile(const std::string& path);

std::string default_profile_path();  // $XDG_DATA_HOME/rimguard/profile.db, else ~/.local/share/rimguard/profile.db
ProfileStore& profile();             // the current store; a memory store until set
void set_profile(ProfileStore* store);  // not owned; null returns to the built-in memory store

// Runs begin_batch now and commit_batch when it goes out of scope.
class ProfileBatch {
public:
    explicit ProfileBatch(ProfileStore& store) : store_(store) { store_.begin_batch(); }
    ~ProfileBatch() { store_.commit_batch(); }
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;

private:
    ProfileStore& store_;
};

}  // namespace platform
