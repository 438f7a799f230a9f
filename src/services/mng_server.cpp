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

// Refused uploads settled in a row before giving up (a server that refuses whatever it is sent).
constexpr int kRefusalsMax = 3;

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
    if (uploading_) {
        upload_again_ = true;  // sent when the one under way is answered, with its new tag
        return;
    }
    _USER_INFO = build_user_info(upload_name());
    _USER_RELIC = build_user_relic();
    const CloudRecord record{_USER_INFO, _USER_RELIC, build_user_achievement()};
    const std::string digest = record_digest(_USER_INFO, _USER_RELIC);
    _JSON = to_json(record).dump();
    uploading_ = true;
    upload_again_ = false;
    std::shared_ptr<CloudHandOff> h = handoff_;
    std::shared_ptr<void> token = chain_token(h);
    auto tables = std::make_shared<const ExpTables>(exp_tables());  // the worker reads its own copy
    cloud_->put_if("USER/" + key, _JSON, platform::service_state().get(kSyncConfirmedEtag),
                   [h, digest, token, tables](const platform::CloudReply& r) {
                       CloudRecord held;
                       bool had = false;
                       std::string why;
                       if (r.refused() && !read_user_node(r.body, *tables, held, had, why))
                           why = "the cloud's record is not sound: " + why;
                       else if (!r.ok && !r.refused())
                           why = r.error.empty() ? "failed" : r.error;
                       if (!why.empty()) worker_log("upload failed: " + why);
                       publish(*h, h->uploaded, [&] {
                           using U = CloudHandOff::Upload;
                           h->upload = !why.empty() ? U::Failed : (r.ok ? U::Stored : U::Refused);
                           h->upload_digest = digest;
                           h->upload_etag = r.etag;
                           h->upload_error = why;
                           h->refused_had_record = had;
                           h->refused_record = held;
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
    std::shared_ptr<CloudHandOff> h = handoff_;
    std::shared_ptr<void> token = chain_token(h);
    auto tables = std::make_shared<const ExpTables>(exp_tables());  // the worker reads its own copy
    cloud_->get("USER/" + key, [h, token, tables](const platform::CloudReply& r) {
        if (!r.ok) return worker_log("restore ended: " + r.error);
        CloudRecord record;
        bool had = false;
        std::string why;
        if (!read_user_node(r.body, *tables, record, had, why)) return worker_log("restore ended: " + why);
        publish(*h, h->_IS_GET_USER, [&] {
            h->had_record = had;
            h->record = record;
            h->etag = r.etag;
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
    if (h.uploaded.load(std::memory_order_acquire)) {
        using U = CloudHandOff::Upload;
        const U outcome = h.upload;
        const std::string digest = h.upload_digest, etag = h.upload_etag, error = h.upload_error;
        const bool had = h.refused_had_record;
        const CloudRecord held = h.refused_record;
        h.uploaded.store(false, std::memory_order_release);
        uploading_ = false;
        const char* word = outcome == U::Stored ? "ok " : outcome == U::Refused ? "refused " : "failed ";
        platform::service_state().set(kSyncLastUpload,
                                      word + (error.empty() ? "" : error + " ") + now_text());
        if (outcome == U::Stored) {
            confirm(digest, etag);
            refusals_ = 0;
            if (upload_again_) SET_USER();
        } else if (outcome == U::Refused) {
            upload_again_ = false;
            // Another device wrote the cloud since this one last confirmed it (or the answer to
            // an earlier upload was lost): settled like a restore, never by overwriting.
            if (++refusals_ <= kRefusalsMax) settle(Cause::Refused, had, held, etag);
        } else {
            upload_again_ = false;  // the next change, or the next launch, tries again
        }
    }
    if (!h._IS_GET_USER.load(std::memory_order_acquire)) return;
    const bool had = h.had_record;
    const CloudRecord record = h.record;
    const std::string etag = h.etag;
    h._IS_GET_USER.store(false, std::memory_order_release);
    settle(restore_kind_ == RestoreKind::Automatic ? Cause::Automatic : Cause::LoadButton, had, record, etag);
}

void MNG_SERVER::settle(Cause cause, bool had, const CloudRecord& cloud, const std::string& etag) {
    platform::ServiceState& state = platform::service_state();
    const USER_ACHIEVEMENT mine = build_user_achievement();
    if (!had) {
        // Nothing in the cloud: this device's progress goes up (at a launch, or in place of the
        // refused upload).
        state.set(kSyncConfirmedEtag, etag);
        const bool something = local_changed() || !(mine == USER_ACHIEVEMENT{});
        if (cause == Cause::Refused || (cause == Cause::Automatic && something)) SET_USER();
        return;
    }
    // Achievements and the best score are merged whatever else happens.
    const USER_ACHIEVEMENT both = merged(mine, cloud.achievement);
    if (!(both == mine)) apply_achievement(both);
    const bool cloud_lacks = !(both == cloud.achievement);

    const std::string local = record_digest(build_user_info(""), build_user_relic());
    const std::string theirs = record_digest(cloud.info, cloud.relic);
    const std::string confirmed = confirmed_digest();
    if (local == theirs) {  // the same progress on both sides: nothing to ask
        confirm(local, etag);
        if (cloud_lacks) SET_USER();
        return;
    }
    if (local == confirmed) {  // only the cloud moved on
        apply(cloud, etag);
        if (cloud_lacks) SET_USER();
        return;
    }
    if (cause != Cause::LoadButton && theirs == confirmed) {
        state.set(kSyncConfirmedEtag, etag);  // only this device moved on
        SET_USER();
        return;
    }
    choice_pending_ = true;  // both moved on, or the player asked to load over unsynced progress
    choice_ = cloud;
    choice_etag_ = etag;
}

void MNG_SERVER::confirm(const std::string& digest, const std::string& etag) {
    platform::ServiceState& state = platform::service_state();
    state.set(kSyncConfirmedDigest, digest);
    state.set(kSyncConfirmedEtag, etag);
}

void MNG_SERVER::apply(const CloudRecord& record, const std::string& etag) {
    apply_records(record.info, record.relic);
    confirm(record_digest(record.info, record.relic), etag);
    if (auto* exp = MNG_EXP::H()) {
        exp->REFRESH_EXP();
        exp->REFRESH_RELIC_EXP();
    }
    if (engine::eng().scene_name() == scenes::kLobbyScene) redraw_lobby();
}

void MNG_SERVER::show_choice() {
    if (!services::service_screens().cloud_choice_showing())
        services::service_screens().show_cloud_choice(build_user_info(""), build_user_relic(), choice_.info,
                                                      choice_.relic);
}

void MNG_SERVER::KEEP_LOCAL() {
    if (!choice_pending_) return;
    choice_pending_ = false;
    services::service_screens().close_cloud_choice();
    platform::service_state().set(kSyncConfirmedEtag, choice_etag_);  // replaces the record the player saw
    SET_USER();
}

void MNG_SERVER::KEEP_CLOUD() {
    if (!choice_pending_) return;
    choice_pending_ = false;
    services::service_screens().close_cloud_choice();
    apply(choice_, choice_etag_);
    if (!(build_user_achievement() == choice_.achievement)) SET_USER();  // what only this device unlocked
}

}  // namespace rimguard
