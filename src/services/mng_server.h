// MNG_SERVER: the cloud backup. It uploads the profile as the two records USER_INFO and
// USER_RELIC under "USER" / player key, and restores the profile from them.
// - Requests run on the cloud client's worker thread. A completed restore reaches the main loop
//   only through the hand-off: staged values written first, then the atomic flag _IS_GET_USER;
//   update() reads the flag, then the values, applies them and clears the flag. The worker
//   writes staged values only while the flag is clear. Upload outcomes come back the same way.
// - Never loses progress: the sync record (service_state) keeps the digest of the record the
//   server last confirmed. Local progress differs from it when the backed-up values changed
//   since. An automatic restore then uploads instead (the cloud still holds what this device
//   confirmed) or, when another device wrote the cloud since, asks the player which to keep;
//   the load button asks before replacing unsynced progress.
// - Every answer is checked whole before anything is staged: a fault leaves the profile as it was.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/singleton.h"
#include "services/cloud_records.h"

namespace platform {
class CloudDatabase;
}

namespace rimguard {

// What crosses from the worker thread to the main loop; shared so that a late completion never
// touches a manager that is gone.
struct CloudHandOff {
    // A restore: both records read and checked (had_record), or the cloud held none.
    bool had_record = false;
    USER_INFO info;
    USER_RELIC relic;
    std::atomic<bool> _IS_GET_USER{false};  // a complete restore is staged and waits for the main loop
    // An upload: both writes confirmed by the server, with the digest of what was written.
    bool upload_ok = false;
    std::string upload_digest;
    std::string upload_error;
    std::atomic<bool> uploaded{false};
    std::atomic<bool> closing{false};
    // Request chains not yet completed (a chain ends when its last handler is gone).
    std::atomic<int> in_flight{0};
};

class MNG_SERVER : public SingleTon<MNG_SERVER> {
  public:
    enum class RestoreKind { Automatic, LoadButton };

    MNG_SERVER();
    ~MNG_SERVER() override;

    std::string _ADDRESS;  // the database, a deployment setting
    std::string _ID;       // the player key on the desktop, a setting
    std::string _JSON;     // the JSON text of the record written last
    USER_INFO _USER_INFO;  // the records built for the last upload
    USER_RELIC _USER_RELIC;

    // Points the client at _ADDRESS (from the settings); without an address there is no backup.
    void INIT_SERVER();
    // Upload: both records, fire and forget; the outcome is recorded in the sync record.
    void SET_USER();
    // Restore (the automatic one at launch); GET_USER does the same.
    void GET_USER_INFO();
    void GET_USER();
    // The lobby's load button: asks before replacing unsynced progress.
    void LOAD_USER();

    // Applies a completed restore or upload outcome on the main loop.
    void update() override;

    // A restore is staged (the hand-off's flag _IS_GET_USER).
    bool restore_staged() const { return handoff_->_IS_GET_USER.load(std::memory_order_acquire); }
    // The backed-up keys differ from the record last confirmed by the server.
    bool local_changed() const;
    // The choice between this device's progress and the cloud's waits for the player.
    bool choice_pending() const { return choice_pending_; }
    // The player's answer to the keep-which prompt.
    void KEEP_LOCAL();
    void KEEP_CLOUD();
    // The key checked for use in a record path; empty when there is none or it is not valid.
    std::string player_key() const;
    bool ready() const { return cloud_ != nullptr; }
    // Requests are running or completed ones wait for the main loop.
    bool busy() const;
    // The database client, null until INIT_SERVER found an address (the leaderboard shares it).
    platform::CloudDatabase* database() const { return cloud_.get(); }

  private:
    void start_restore(RestoreKind kind);
    void take_handoff();
    void apply(const USER_INFO& info, const USER_RELIC& relic);
    void show_choice();

    std::shared_ptr<CloudHandOff> handoff_;
    std::unique_ptr<platform::CloudDatabase> cloud_;
    RestoreKind restore_kind_ = RestoreKind::Automatic;
    bool warned_ = false;  // a settings fault is logged once
    // A cloud record waiting for the player's choice (main loop only).
    bool choice_pending_ = false;
    USER_INFO choice_info_;
    USER_RELIC choice_relic_;
};

// Sync record keys in platform::service_state().
inline constexpr const char* kSyncConfirmedDigest = "cloud.confirmed_digest";
inline constexpr const char* kSyncLastUpload = "cloud.last_upload";

}  // namespace rimguard
