// MNG_SERVER: the cloud backup. It uploads the profile as the records USER_INFO, USER_RELIC and
// USER_ACHIEVEMENT, together as the player's node "USER" / player key, and restores from them.
// - Requests run on the cloud client's worker thread. A completed restore reaches the main loop
//   only through the hand-off: staged values written first, then the atomic flag _IS_GET_USER;
//   update() reads the flag, then the values, applies them and clears the flag. The worker
//   writes staged values only while the flag is clear. Upload outcomes come back the same way.
// - Never loses progress: the sync record (service_state) keeps the digest and the entity tag of
//   the record the server last confirmed. Every upload is conditional on that tag: the server
//   replaces the record only while it still holds what this device last confirmed, so another
//   device's progress is never overwritten unseen; a refused upload, like a restore, is settled
//   by comparing the three records (this device's, the cloud's, the confirmed one): equal
//   records need nothing; when only one side moved on it wins; when both did the player is asked
//   which to keep, the prompt listing what differs. Achievements and the best score are merged
//   both ways whatever the answer, never lost.
// - One upload at a time: a change while one is under way is sent after it, with its new tag.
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
    // A restore: the node read and checked (had_record), or the cloud held none; with its tag.
    bool had_record = false;
    CloudRecord record;
    std::string etag;
    std::atomic<bool> _IS_GET_USER{false};  // a complete restore is staged and waits for the main loop
    // An upload: stored (with the digest of what was written and the new tag), refused (with the
    // record the cloud holds, checked, and its tag), or failed.
    enum class Upload { Stored, Refused, Failed } upload = Upload::Failed;
    std::string upload_digest;
    std::string upload_etag;
    std::string upload_error;
    bool refused_had_record = false;
    CloudRecord refused_record;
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
    std::string _JSON;     // the JSON text of the record written last (the node, all three records)
    USER_INFO _USER_INFO;  // the records built for the last upload
    USER_RELIC _USER_RELIC;

    // Points the client at _ADDRESS (from the settings); without an address there is no backup.
    void INIT_SERVER();
    // Upload: the player's node (three records) in one conditional write, not awaited; the
    // outcome is taken on the main loop (confirmed, settled after a refusal, or failed).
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
    // What asked for the cloud's record: a restore of either kind, or a refused upload.
    enum class Cause { Automatic, LoadButton, Refused };
    void start_restore(RestoreKind kind);
    void take_handoff();
    void settle(Cause cause, bool had, const CloudRecord& cloud, const std::string& etag);
    void apply(const CloudRecord& record, const std::string& etag);
    void confirm(const std::string& digest, const std::string& etag);
    void show_choice();

    std::shared_ptr<CloudHandOff> handoff_;
    std::unique_ptr<platform::CloudDatabase> cloud_;
    RestoreKind restore_kind_ = RestoreKind::Automatic;
    bool warned_ = false;        // a settings fault is logged once
    bool uploading_ = false;     // an upload is under way (main loop only)
    bool upload_again_ = false;  // the profile changed while it was
    int refusals_ = 0;           // refused uploads in a row
    // A cloud record waiting for the player's choice (main loop only), with its tag.
    bool choice_pending_ = false;
    CloudRecord choice_;
    std::string choice_etag_;
};

// Sync record keys in platform::service_state().
inline constexpr const char* kSyncConfirmedDigest = "cloud.confirmed_digest";
inline constexpr const char* kSyncConfirmedEtag = "cloud.confirmed_etag";
inline constexpr const char* kSyncLastUpload = "cloud.last_upload";

}  // namespace rimguard
