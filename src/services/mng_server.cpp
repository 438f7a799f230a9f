// MNG_SERVER: uploads, restores, the hand-off to the main loop and the keep-which choice.
#include "services/mng_server.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "core/mng_exp.h"
#include "core/scene_names.h"
#include "engine/engine.h"
#include "platform/cloud_database.h"
#include "platform/cloud_path.h"
#include "platform/service_state.h"
#include "services/mng_gpgs.h"
#include "services/service_screens.h"
#include "services/services_config.h"

namespace rimguard {

// Backs up the profile to the cloud and brings it back, using one settings object created on first
// use. SET_USER() builds both records and queues two writes; start_restore() chains two reads.
// Their replies run on the worker, which stages results through publish(), and update() takes them
// on the main loop. There take_handoff() compares the local, confirmed and cloud digests to decide
// between uploading, applying and asking the player. The confirmed digest changes only after a
// successful upload or an applied restore, and that decision rests on it.
ServicesConfig& services_config() {
    static ServicesConfig config;
    return config;
}

namespace {

// Worker side of the hand-off: waits (briefly) until the main loop has taken the previous values,
// writes the new ones, then raises the flag.
template <class Fill>
void publish(CloudHandOff& h, std::atomic<bool>& flag, Fill fill) {
    for (int i = 0; flag.load(std::memory_order_acquire); ++i) {
        // After about five seconds the outcome is dropped unwritten, because writing while the
        // flag is up would race with the main loop's reads.
        if (h.closing.load() || i > 5000) return;  // the program is closing, or the main loop stopped
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fill();
    // The release store pairs with the acquire load in take_handoff(), so the values written by
    // fill() are visible once the flag is seen.
    flag.store(true, std::memory_order_release);
}

// Counts a request chain in flight until the last handler holding it is gone.
std::shared_ptr<void> chain_token(const std::shared_ptr<CloudHandOff>& h) {
    h->in_flight.fetch_add(1);
    // A shared_ptr runs its custom deleter even for a null pointer. The count therefore falls on
    // each way out of a chain, early error returns included, once the last lambda holding a copy
    // is destroyed.
    return std::shared_ptr<void>(nullptr, [h](void*) { h->in_flight.fetch_sub(1); });
}

void worker_log(const std::string& line) {
    std::fprintf(stderr, "rimguard: cloud backup: %s\n", line.c_str());
}

std::string now_text() {
    std::time_t t = std::time(nullptr);
    char buf[32];
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string fresh_digest() {
    return record_digest(USER_INFO{}, USER_RELIC{});
}

// A device that has never synced is compared with default records, so an untouched profile counts
// as unchanged and takes a cloud record without a question.
std::string confirmed_digest() {
    std::string d = platform::service_state().get(kSyncConfirmedDigest);
    return d.empty() ? fresh_digest() : d;
}

std::string upload_name() {
    if (auto* g = MNG_GPGS::H(); g && g->signed_in()) return g->GET_GPGS_NAME();
    return services_config().player_name;
}

}  // namespace

MNG_SERVER::MNG_SERVER() : handoff_(std::make_shared<CloudHandOff>()) {}

MNG_SERVER::~MNG_SERVER() {
    // Must precede the reset: a worker waiting in publish() sees this and leaves, where otherwise
    // the join would wait for its time limit.
    handoff_->closing.store(true);
    cloud_.reset();  // joins the worker; a request in flight is cut short
}

std::string MNG_SERVER::player_key() const {
    return platform::is_cloud_segment(_ID) ? _ID : std::string();
}

bool MNG_SERVER::busy() const {
    // The count is read first. A handler raises its flag before its token goes, so a finished
    // chain is still seen as busy through the flag.
    return handoff_->in_flight.load() > 0 || handoff_->_IS_GET_USER.load() || handoff_->uploaded.load();
}

bool MNG_SERVER::local_changed() const {
    // The name is left empty here while SET_USER() digests a record with a name, so this
    // comparison relies on record_digest() not covering the name.
    return record_digest(build_user_info(""), build_user_relic()) != confirmed_digest();
}

void MNG_SERVER::INIT_SERVER() {
    const ServicesConfig& c = services_config();
    _ADDRESS = c.cloud_address;
    _ID = c.player_key;
    if (cloud_ || _ADDRESS.empty()) return;
    // An empty key passes, and the client is still created; uploads and restores check the key
    // themselves.
    if (!_ID.empty() && !platform::is_cloud_segment(_ID)) {
        if (!warned_)
            engine::log("cloud backup off: player_key may hold only letters, digits, - and _ (at most 128)");
        warned_ = true;
        return;
    }
    platform::CloudConfig config;
    config.address = _ADDRESS;
    config.token = c.cloud_token;
    config.connect_timeout_ms = c.cloud_connect_timeout_ms;
    config.request_timeout_ms = c.cloud_request_timeout_ms;
    std::string error;
    cloud_ = platform::make_http_cloud(config, error);
    if (!cloud_ && !warned_) engine::log("cloud backup off: " + error);
    // A success resets this, so a later fault is logged again.
    warned_ = !cloud_;
}

void MNG_SERVER::SET_USER() {
    if (!cloud_) INIT_SERVER();  // a launch without network never prepared the client
    std::string key = player_key();
    if (!cloud_ || key.empty()) return;
    _USER_INFO = build_user_info(upload_name());
    _USER_RELIC = build_user_relic();
    // Taken now and carried with the request: progress made while the upload runs still differs
    // from the confirmed digest afterwards.
    std::string digest = record_digest(_USER_INFO, _USER_RELIC);
    std::string base = "USER/" + key + "/";
    _JSON = to_json(_USER_INFO).dump();
    // Shared by both handlers, so the first write's error is reported by the second. If USER_INFO
    // fails and USER_RELIC succeeds, the upload still counts as failed.
    auto info_error = std::make_shared<std::string>();
    cloud_->put(base + "USER_INFO", _JSON, [info_error](const platform::CloudReply& r) {
        if (!r.ok) *info_error = r.error.empty() ? "failed" : r.error;  // the worker runs requests in order
    });
    _JSON = to_json(_USER_RELIC).dump();
    std::shared_ptr<CloudHandOff> h = handoff_;
    std::shared_ptr<void> token = chain_token(h);
    cloud_->put(base + "USER_RELIC", _JSON, [h, info_error, digest, token](const platform::CloudReply& r) {
        std::string error =
            !info_error->empty() ? *info_error : (r.ok ? "" : (r.error.empty() ? "failed" : r.error));
        if (!error.empty()) worker_log("upload failed: " + error);
        publish(*h, h->uploaded, [&] {
            h->upload_ok = error.empty();
            h->upload_digest = digest;
            h->upload_error = error;
        });
    });
}

void MNG_SERVER::GET_USER_INFO() {
    start_restore(RestoreKind::Automatic);
}
void MNG_SERVER::GET_USER() {
    GET_USER_INFO();
}
void MNG_SERVER::LOAD_USER() {
    start_restore(RestoreKind::LoadButton);
}

void MNG_SERVER::start_restore(RestoreKind kind) {
    if (!cloud_) INIT_SERVER();
    std::string key = player_key();
    if (!cloud_ || key.empty()) return;
    restore_kind_ = kind;
    std::string base = "USER/" + key + "/";
    std::shared_ptr<CloudHandOff> h = handoff_;
    platform::CloudDatabase* db = cloud_.get();  // lives as long as its worker, which runs these
    std::shared_ptr<void> token = chain_token(h);
    auto tables = std::make_shared<const ExpTables>(exp_tables());  // the worker reads its own copy
    db->get(base + "USER_INFO", [h, db, base, token, tables](const platform::CloudReply& r) {
        if (!r.ok) return worker_log("restore ended: " + r.error);
        // The text "null" means that no record exists, which is a valid result and is staged; a
        // failed request stages nothing.
        if (r.body == "null") {
            publish(*h, h->_IS_GET_USER, [&] { h->had_record = false; });
            return;
        }
        // Held by the second handler until the relics are checked too, so a bad second record
        // discards the first.
        auto info = std::make_shared<USER_INFO>();
        std::string why;
        if (!read_user_info(r.body, *tables, *info, why))
            return worker_log("restore ended: USER_INFO: " + why);
        // The second half: the relics, then the flag.
        db->get(base + "USER_RELIC", [h, info, token, tables](const platform::CloudReply& r2) {
            if (!r2.ok) return worker_log("restore ended: " + r2.error);
            USER_RELIC relic;
            std::string why2;
            if (!read_user_relic(r2.body, *tables, relic, why2))
                return worker_log("restore ended: USER_RELIC: " + why2);
            // Both records go out under one flag, so the main loop cannot see half a restore.
            publish(*h, h->_IS_GET_USER, [&] {
                h->had_record = true;
                h->info = *info;
                h->relic = relic;
            });
        });
    });
}

void MNG_SERVER::update() {
    // Scripted runs wait here for their requests, so a script sees the same thing on every machine.
    const bool settle = services_config().settle_each_frame;
    // Allows three request timeouts and a second: a timeout of 5000 ms gives 16000 ms.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(services_config().cloud_request_timeout_ms * 3 + 1000);
    while (true) {
        // Called inside the wait, since a worker may be held in publish() until a flag is cleared,
        // and taking a restore may itself start an upload.
        take_handoff();
        if (!settle || handoff_->in_flight.load() == 0 || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (choice_pending_ && engine::eng().scene_name() == scenes::kLobbyScene) show_choice();
}

void MNG_SERVER::take_handoff() {
    CloudHandOff& h = *handoff_;
    // Uploads are taken before restores, so the comparison below uses the newest confirmed digest.
    if (h.uploaded.load(std::memory_order_acquire)) {
        bool ok = h.upload_ok;
        std::string digest = h.upload_digest, error = h.upload_error;
        // Lowered after the copies are made; from here the worker may overwrite the staged values.
        h.uploaded.store(false, std::memory_order_release);
        platform::ServiceState& state = platform::service_state();
        if (ok) state.set(kSyncConfirmedDigest, digest);
        state.set(kSyncLastUpload, (ok ? "ok " : "failed " + error + " ") + now_text());
    }
    if (!h._IS_GET_USER.load(std::memory_order_acquire)) return;
    bool had = h.had_record;
    USER_INFO info = h.info;
    USER_RELIC relic = h.relic;
    h._IS_GET_USER.store(false, std::memory_order_release);

    // Measured when the reply is taken, so progress made during the request is counted.
    bool changed = local_changed();
    if (!had) {
        // Nothing in the cloud yet: at a launch, this device's progress goes up.
        if (changed && restore_kind_ == RestoreKind::Automatic) SET_USER();
        return;
    }
    if (!changed) return apply(info, relic);
    // With A confirmed and B on this device, a cloud still at A is overwritten by the upload,
    // while a cloud at C leads to the choice. The load button asks in both cases.
    if (restore_kind_ == RestoreKind::Automatic && record_digest(info, relic) == confirmed_digest()) {
        SET_USER();  // the cloud still holds what this device confirmed: only this device moved on
        return;
    }
    choice_pending_ = true;  // another device wrote the cloud since, or the player asked to load
    choice_info_ = info;
    choice_relic_ = relic;
}

void MNG_SERVER::apply(const USER_INFO& info, const USER_RELIC& relic) {
    apply_records(info, relic);
    // Without the new digest the restored values would count as unsynced local progress.
    platform::service_state().set(kSyncConfirmedDigest, record_digest(info, relic));
    if (auto* exp = MNG_EXP::H()) {
        exp->REFRESH_EXP();
        exp->REFRESH_RELIC_EXP();
    }
    if (engine::eng().scene_name() == scenes::kLobbyScene) redraw_lobby();
}

void MNG_SERVER::show_choice() {
    // update() calls this each frame in the lobby while a choice is pending, so an open prompt
    // must not be opened again.
    if (!services::service_screens().cloud_choice_showing())
        services::service_screens().show_cloud_choice(build_user_info(""), build_user_relic(), choice_info_,
                                                      choice_relic_);
}

void MNG_SERVER::KEEP_LOCAL() {
    // Clearing the pending mark makes a second answer do nothing.
    if (!choice_pending_) return;
    choice_pending_ = false;
    services::service_screens().close_cloud_choice();
    SET_USER();
}

void MNG_SERVER::KEEP_CLOUD() {
    if (!choice_pending_) return;
    choice_pending_ = false;
    services::service_screens().close_cloud_choice();
    apply(choice_info_, choice_relic_);
}

}  // namespace rimguard
