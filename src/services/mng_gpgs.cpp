// MNG_GPGS: sign-in from the settings, achievements with their dates, the damage leaderboard.
#include "services/mng_gpgs.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/engine.h"
#include "platform/cloud_database.h"
#include "platform/cloud_path.h"
#include "platform/service_state.h"
#include "services/mng_server.h"
#include "services/service_screens.h"
#include "services/services_config.h"

namespace rimguard {

namespace {

// Counts rows accepted, so malformed entries that are skipped do not use up the limit.
constexpr size_t kRowsMax = 1000;

bool is_achievement(std::string_view name) {
    return std::find(achievement_names.begin(), achievement_names.end(), name) != achievement_names.end();
}

// The date is the device's local one, not UTC. Ten characters and the terminator fit the buffer.
std::string today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// At most 16 characters of UTF-8, without colour tags' brackets or control characters.
std::string clean_name(const std::string& in) {
    std::string out;
    int chars = 0;
    // The limit counts characters kept, not bytes: a dropped bracket takes none of the 16, so
    // "[b]Kim" comes out as "bKim".
    for (size_t i = 0; i < in.size() && chars < 16;) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // The lead byte gives the sequence length: 0xEA >> 4 is 14, so three bytes. A stray
        // continuation byte such as 0x80 matches no pattern and gives 0, which ends the name
        // there.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > in.size()) break;  // not UTF-8: stop here
        bool keep = len > 1 || (c >= 0x20 && c != 0x7F && c != '[' && c != ']');
        if (keep) {
            out.append(in, i, len);
            ++chars;
        }
        i += len;
    }
    return out;
}

}  // namespace

std::vector<LeaderboardRow> read_leaderboard(const std::string& json_text) {
    std::vector<LeaderboardRow> rows;
    // With exceptions off, unparsable text gives a discarded value, which is no object, so a
    // broken or null answer ends as an empty list.
    nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
    if (!doc.is_object()) return rows;
    for (auto it = doc.begin(); it != doc.end() && rows.size() < kRowsMax; ++it) {
        const nlohmann::json& v = *it;
        if (!v.is_object()) continue;
        auto name = v.find("name");
        auto score = v.find("score");
        if (name == v.end() || !name->is_string() || score == v.end() || !score->is_number_integer())
            continue;
        long long s = score->get<long long>();
        // An unsigned value too big for long long turns negative in the conversion and is dropped
        // here too.
        if (s < 0 || s > 0x7FFFFFFFLL) continue;
        rows.push_back({it.key(), clean_name(name->get<std::string>()), s});
    }
    // Equal scores keep the order in which the node was walked.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LeaderboardRow& a, const LeaderboardRow& b) { return a.score > b.score; });
    return rows;
}

// Shared with the cloud callbacks, which hold their own reference, so a late reply still has
// somewhere to write if this object is gone.
MNG_GPGS::MNG_GPGS() : handoff_(std::make_shared<LeaderboardHandOff>()) {}

void MNG_GPGS::INIT_GPGS() {
    active_ = true;
}

void MNG_GPGS::SIGN_IN_GPGS(std::function<void(bool)> done) {
    const ServicesConfig& c = services_config();
    // A failed attempt also ends an earlier sign-in. INIT_GPGS must have run first, or every
    // attempt fails.
    signed_in_ = active_ && c.sign_in_ok && !c.player_key.empty();
    if (done) done(signed_in_);
}

void MNG_GPGS::SIGN_OUT_GPGS() {
    signed_in_ = false;
}

std::string MNG_GPGS::GET_GPGS_ID() const {
    return signed_in_ ? services_config().player_key : std::string();
}

std::string MNG_GPGS::GET_GPGS_NAME() const {
    return signed_in_ ? clean_name(services_config().player_name) : std::string();
}

void MNG_GPGS::ACHIEVEMENT_UNLOCK(const std::string& _achievementName, float _score) {
    // Partial progress is not stored: 99.5 leaves no trace. Unknown names are refused before they
    // can create a state key.
    if (!is_achievement(_achievementName) || _score < 100.0f) return;
    platform::ServiceState& state = platform::service_state();
    std::string key = achievement_state_key(_achievementName);
    if (state.get(key).empty()) state.set(key, today());  // the first unlock keeps its date
}

std::string MNG_GPGS::unlock_date(std::string_view name) const {
    return platform::service_state().get(achievement_state_key(name));
}

long long MNG_GPGS::best_score() const {
    std::string v = platform::service_state().get(kBestScoreKey, "0");
    char* end = nullptr;
    long long n = std::strtoll(v.c_str(), &end, 10);
    // Text with trailing characters ("12x"), an empty value and a negative number all read as 0.
    return *end == '\0' && n > 0 ? n : 0;
}

std::string MNG_GPGS::board_id() const {
    return platform::service_state().get(kBoardIdKey);
}

void MNG_GPGS::LEADERBOARD_SAVE(long long _score) {
    if (_score < 0) return;
    // The record never goes down: with 900 stored, a score of 700 stores and sends 900 again. It
    // is kept locally before the cloud checks, so an offline result is not lost.
    long long best = std::max(best_score(), _score);
    platform::service_state().set(kBestScoreKey, std::to_string(best));
    MNG_SERVER* server = MNG_SERVER::H();
    std::string key = server ? server->player_key() : std::string();
    if (!server || !server->database() || key.empty() || !services_config().online()) return;
    nlohmann::ordered_json row;
    row["name"] = clean_name(services_config().player_name);
    row["score"] = best;
    // The server keeps the row under this player's public id and answers it.
    std::shared_ptr<LeaderboardHandOff> h = handoff_;
    // The callback touches only the hand-off, never this object; update() later moves the id into
    // the service state.
    server->database()->put("LEADERBOARD/RANK_DAMAGE/" + key, row.dump(), [h](const platform::CloudReply& r) {
        if (!r.ok)
            return (void)std::fprintf(stderr, "rimguard: leaderboard score not written: %s\n",
                                      r.error.c_str());
        nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
        auto id = answer.is_object() ? answer.find("id") : answer.end();
        if (id != answer.end() && id->is_string() && platform::is_cloud_segment(id->get<std::string>())) {
            std::lock_guard lock(h->id_mutex);
            h->id = id->get<std::string>();
        }
    });
}

void MNG_GPGS::open_when_signed_in(void (MNG_GPGS::*show)()) {
    if (signed_in_) return (this->*show)();
    // SIGN_IN_GPGS calls back before it returns, so capturing this is sound. A failed sign-in
    // opens nothing.
    SIGN_IN_GPGS([this, show](bool ok) {
        if (ok) (this->*show)();
    });
}

void MNG_GPGS::ACHIEVEMENT_OPEN() {
    open_when_signed_in(&MNG_GPGS::show_achievements);
}
void MNG_GPGS::LEADERBOARD_OPEN() {
    open_when_signed_in(&MNG_GPGS::show_leaderboard);
}

void MNG_GPGS::show_achievements() {
    services::service_screens().show_achievement_screen();
}

void MNG_GPGS::show_leaderboard() {
    // This player's own row at once; the shared board when the cloud answers.
    rows_ = {{board_id(), clean_name(services_config().player_name), best_score()}};
    services::service_screens().show_leaderboard_screen();
    MNG_SERVER* server = MNG_SERVER::H();
    if (!server || !server->database() || !services_config().online()) return;
    if (best_score() > 0) LEADERBOARD_SAVE(best_score());  // a best made offline goes up first
    std::shared_ptr<LeaderboardHandOff> h = handoff_;
    // Counted before the request starts, so a reply that arrives at once cannot take the counter
    // below zero.
    h->in_flight.fetch_add(1);
    server->database()->get("LEADERBOARD/RANK_DAMAGE", [h](const platform::CloudReply& r) {
        // The ready flag says who owns the rows: the callback fills them only while it is false,
        // update() takes them only while it is true. A reply arriving before the last one was
        // taken is dropped.
        if (r.ok && !h->ready.load(std::memory_order_acquire)) {
            h->rows = read_leaderboard(r.body);
            h->ready.store(true, std::memory_order_release);
        }
        // Lowered on failure too, and only after the rows are published, so a wait that sees zero
        // finds them ready.
        h->in_flight.fetch_sub(1);
    });
}

void MNG_GPGS::update() {
    if (engine::eng().back_pressed()) services::service_screens().close_lists_at_end_of_frame();
    if (services_config().settle_each_frame) {  // scripted runs: the list as it will be
        // Bounded to 10000 sleeps of at least 1 ms, so a reply that never comes cannot hang the
        // run. Only leaderboard reads are counted, not score writes.
        for (int i = 0; i < 10000 && handoff_->in_flight.load() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string learned;
    {
        std::lock_guard lock(handoff_->id_mutex);
        learned = std::move(handoff_->id);
        // A moved-from string has no guaranteed content; clearing it keeps the same id from being
        // learned again next frame.
        handoff_->id.clear();
    }
    if (!learned.empty() && learned != platform::service_state().get(kBoardIdKey))
        platform::service_state().set(kBoardIdKey, learned);
    if (!handoff_->ready.load(std::memory_order_acquire)) return;
    std::vector<LeaderboardRow> rows = std::move(handoff_->rows);
    // Lowered only after the move, since from here a callback may write the rows again.
    handoff_->ready.store(false, std::memory_order_release);
    // Keep this player's best even when the cloud has not heard of it yet.
    std::string me = board_id();
    // An empty id matches no row, not even one with an empty key.
    auto mine = std::find_if(rows.begin(), rows.end(),
                             [&](const LeaderboardRow& r) { return !me.empty() && r.key == me; });
    if (mine == rows.end())
        rows.push_back({me, clean_name(services_config().player_name), best_score()});
    else
        mine->score = std::max(mine->score, best_score());
    // Sorted again because the own row was appended or raised: 700 on the board with 900 stored
    // locally becomes 900 and may move up.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LeaderboardRow& a, const LeaderboardRow& b) { return a.score > b.score; });
    rows_ = std::move(rows);
    services::service_screens().refresh_leaderboard_screen();
}

}  // namespace rimguard
