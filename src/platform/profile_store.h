// The profile store: the persistent key-value store of integers, floats and texts that holds the
// player's profile and the battle snapshot. A key holds one typed value; reading it as another
// type yields the fallback. profile() is the store the game uses: its context's (platform/context.h)
// memory store until the program puts the SQLite one (open_sqlite_profile) in the context.
// Reads come from memory. A set is visible at once; it returns false when the value could not be
// stored (a file store that could not write it, a full disk): the value is then left as it was, in
// memory too, so that the running game never counts on what the next launch will not find, and
// the store calls the unsaved-write handler (the game tells the player).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ProfileStore {
  public:
    virtual ~ProfileStore() = default;
    virtual bool has_key(const std::string& key) = 0;
    virtual int get_int(const std::string& key, int fallback = 0) = 0;
    virtual bool set_int(const std::string& key, int value) = 0;
    virtual float get_float(const std::string& key, float fallback = 0) = 0;
    virtual bool set_float(const std::string& key, float value) = 0;
    virtual std::string get_string(const std::string& key, const std::string& fallback = "") = 0;
    virtual bool set_string(const std::string& key, const std::string& value) = 0;
    virtual bool delete_key(const std::string& key) = 0;
    // Many sets as one durable write (a purchase, the battle snapshot); nesting allowed; sets inside
    // are still visible at once. The outermost commit returns false when any set of the batch or
    // the commit itself could not be stored (an inner commit returns true): then none of the
    // batch's sets is kept, in memory either, and the unsaved-write handler is called once.
    virtual void begin_batch() {}
    virtual bool commit_batch() { return true; }
};

class ProfileValues;
std::unique_ptr<ProfileStore> make_memory_profile_store();
std::unique_ptr<ProfileStore> make_memory_profile_store(ProfileValues values);  // starting with these

struct OpenedProfile {
    std::unique_ptr<ProfileStore> store;  // never null
    std::string notice;    // empty, or a plain-words message for the player (Korean) about what happened
    std::string detail;    // the same for the log/stderr in English, with paths
    std::string moved_to;  // where a damaged file was moved, if it was
    bool on_file = false;  // the store writes to the file (else it keeps the values in memory)
};

// Opens (or creates, with its parent folders) the profile file at `path` and reads all its values
// into memory. A file that is not a Rimguard profile or is damaged is moved aside, never deleted,
// and a fresh profile is created; when no file can be used the store is a memory store and the
// notice says progress is not saved. A profile that can be read but not written (a read-only
// file or folder, a full disk) is left untouched and played from a memory copy of its values.
// One game a profile: a profile that another running copy of the game holds is left alone, and
// this copy plays on an empty memory store with a notice saying so.
OpenedProfile open_sqlite_profile(const std::string& path);

std::string
default_profile_path();   // $XDG_DATA_HOME/rimguard/profile.db, else ~/.local/share/rimguard/profile.db
ProfileStore& profile();  // the store of the context bound to this thread

// For stores, each time one could not keep a write or a batch: calls the context's handler, if any.
void report_unsaved_write();

// Runs begin_batch now and commit_batch at commit() or when it goes out of scope.
class ProfileBatch {
  public:
    explicit ProfileBatch(ProfileStore& store) : store_(store) { store_.begin_batch(); }
    ~ProfileBatch() {
        if (!committed_) store_.commit_batch();
    }
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;
    // Commits now; false when the batch was not stored (see commit_batch).
    bool commit() {
        committed_ = true;
        return store_.commit_batch();
    }

  private:
    ProfileStore& store_;
    bool committed_ = false;
};

}  // namespace platform
