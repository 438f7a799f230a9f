// Building, writing, reading and applying the cloud backup's records.
#include "services/cloud_records.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "core/mng_enum.h"
#include "core/mng_exp.h"
#include "core/mng_round.h"
#include "core/profile_keys.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "platform/service_state.h"
#include "services/mng_gpgs.h"

namespace rimguard {

using nlohmann::json;
using nlohmann::ordered_json;

// Carries the player's progress between the local stores and a JSON record. Going out, the build
// functions read the stores into plain structs and to_json() writes them; coming back, the read
// functions check each number against its range and fill the caller's struct only when everything
// passed, and the apply functions then write the stores. The integers of a USER_INFO are handled
// by index through this table and slots(), so both must keep the same order. Two sides can be
// joined by merged(), listed by record_differences() or reduced to a digest by record_digest().
const std::array<InfoField, 19> user_info_fields = [] {
    namespace k = profile_key;
    std::array<InfoField, 19> f = {{
        {"_LEVEL", k::USER_LEVEL},
        {"_EXP", k::USER_EXP},
        {"_DIAMOND", k::USER_DIAMOND},
        {"_TICKET", k::USER_TICKET},
        {"_DAMAGE", k::USER_DAMAGE},
    }};
    // Five fixed fields are followed by the rarities and then the game modes: 5 + 5 + 9 = 19. A
    // new row in either table also needs a larger array and a new entry in slots().
    size_t i = 5;
    for (const RarityRow& r : rarity_table) f[i++] = {"_UPGRADE_" + std::string(r.name), shop_key(r.name)};
    for (const GameMode& m : game_modes) f[i++] = {"_CLEAR_" + std::string(m.name), clear_key(m.name)};
    return f;
}();

namespace {

// The integer fields of a USER_INFO in the order of user_info_fields.
std::array<int32_t*, 19> slots(USER_INFO& r) {
    // The pointers lead into `r` and are valid only as long as it lives. Entry 0 must stay the
    // level, because read_user_info() gives that index its own limit.
    return {&r._LEVEL,          &r._EXP,           &r._DIAMOND,      &r._TICKET,         &r._DAMAGE,
            &r._UPGRADE_NORMAL, &r._UPGRADE_MAGIC, &r._UPGRADE_RARE, &r._UPGRADE_UNIQUE, &r._UPGRADE_EPIC,
            &r._CLEAR[0],       &r._CLEAR[1],      &r._CLEAR[2],     &r._CLEAR[3],       &r._CLEAR[4],
            &r._CLEAR[5],       &r._CLEAR[6],      &r._CLEAR[7],     &r._CLEAR[8]};
}

// Kept as 64 bits so that range checks compare before anything is narrowed to 32.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
// A permanent level costs diamonds: no more levels than every diamond there can be would buy.
constexpr int64_t kShopLevelMax = kIntMax / UPGRADE::INFINITY_;
// The score is read through whole(), which delivers 32 bits, so its limit may not be higher.
constexpr int64_t kBestScoreMax = kIntMax;

// "2026-12-24".
bool is_date(const std::string& s) {
    // Tests the form alone, not whether the day exists. The fixed width with leading zeros makes
    // text order equal date order, which merged() relies on.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A whole JSON number within [lo, hi].
bool whole(const json& v, int64_t lo, int64_t hi, int32_t& out) {
    // The parser stores numbers without a minus sign as unsigned, and they can exceed int64_t. The
    // upper bound is therefore tested first, which makes the cast in the lower test harmless. `hi`
    // must not be negative and must fit 32 bits.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi) || static_cast<int64_t>(u) < lo) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    // Fractions are refused here, and so is 1.0, which the parser keeps as a floating-point
    // number.
    if (!v.is_number_integer()) return false;
    int64_t i = v.get<int64_t>();
    if (i < lo || i > hi) return false;
    out = static_cast<int32_t>(i);
    return true;
}

// The child "i" of a relic array: an array element, or a node whose children are "0" .. "7".
const json* element(const json& node, int i) {
    if (node.is_array()) return i < static_cast<int>(node.size()) ? &node[static_cast<size_t>(i)] : nullptr;
    if (node.is_object()) {
        // The children may have gaps; a missing "3" gives null just as an array that is too short
        // does.
        auto it = node.find(std::to_string(i));
        return it == node.end() ? nullptr : &*it;
    }
    return nullptr;
}

// Each failure returns a null value with `why` set, so callers need to test only is_null(). The
// text "null" counts as a failure here too.
json parse_object(const std::string& text, std::string& why) {
    // The third argument turns exceptions off; bad text comes back as a discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded())
        why = "the answer is not JSON";
    else if (doc.is_null())
        why = "there is no record";
    else if (!doc.is_object())
        why = "the record is not an object";
    else
        return doc;
    return json();
}

void fnv(uint64_t& h, int32_t v) {
    for (int i = 0; i < 4; ++i) {
        // One FNV-1a step for each byte, lowest first. Shifting instead of reading memory gives
        // the same digest on machines of either byte order, and the unsigned cast keeps the sign
        // of a negative number out of the shift.
        h ^= static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        h *= 1099511628211ull;
    }
}

}  // namespace

USER_INFO build_user_info(const std::string& name) {
    USER_INFO r;
    r._NAME = name;
    auto s = slots(r);
    // Index i names the same field in both tables. The values are taken as stored; ranges are
    // checked only when a record is read back.
    for (size_t i = 0; i < user_info_fields.size(); ++i)
        *s[i] = platform::profile().get_int(user_info_fields[i].profile_key, 0);
    return r;
}

USER_RELIC build_user_relic() {
    USER_RELIC r;
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
        r._RELIC_LEVEL[n] = platform::profile().get_int(relic_level_key(n), 0);
        r._RELIC_EXP[n] = platform::profile().get_int(relic_exp_key(n), 0);
    }
    return r;
}

ordered_json to_json(const USER_INFO& r) {
    ordered_json j;
    j["_NAME"] = r._NAME;
    // The cast only satisfies the signature of slots(); nothing is written through the pointers.
    auto s = slots(const_cast<USER_INFO&>(r));
    // ordered_json keeps the order of insertion, so equal records give equal text.
    for (size_t i = 0; i < user_info_fields.size(); ++i) j[user_info_fields[i].member] = *s[i];
    return j;
}

ordered_json to_json(const USER_RELIC& r) {
    ordered_json j;
    j["_RELIC_LEVEL"] = r._RELIC_LEVEL;
    j["_RELIC_EXP"] = r._RELIC_EXP;
    return j;
}

bool read_user_info(const std::string& text, const ExpTables& tables, USER_INFO& out, std::string& why) {
    json doc = parse_object(text, why);
    if (doc.is_null()) return false;
    // Filled in place of `out`, so a record refused halfway leaves the caller's struct untouched.
    USER_INFO r;
    // The name is the one member that may be missing or of another type; it then stays as
    // constructed, while a missing number refuses the whole record.
    if (auto it = doc.find("_NAME"); it != doc.end() && it->is_string())
        r._NAME = it->get<std::string>().substr(0, 64);
    auto s = slots(r);
    for (size_t i = 0; i < user_info_fields.size(); ++i) {
        const std::string& member = user_info_fields[i].member;
        auto it = doc.find(member);
        if (it == doc.end()) return why = "the record has no " + member, false;
        int64_t hi = kIntMax;
        // The level is used as an index into tables.LEVEL after the loop, so it has to be bounded
        // here.
        if (i == 0) hi = BALANCE::LEVEL_MAX;
        if (user_info_fields[i].profile_key.starts_with(shop_key_prefix)) hi = kShopLevelMax;
        if (!whole(*it, 0, hi, *s[i])) return why = member + " is not a whole number in its range", false;
    }
    // Checked after the loop, since it needs both the level and the experience. An experience
    // equal to the maximum is accepted.
    if (r._EXP > tables.LEVEL[static_cast<size_t>(r._LEVEL)]._MAX_EXP)
        return why = "_EXP is beyond its level", false;
    out = r;
    return true;
}

bool read_user_relic(const std::string& text, const ExpTables& tables, USER_RELIC& out, std::string& why) {
    json doc = parse_object(text, why);
    if (doc.is_null()) return false;
    USER_RELIC r;
    for (bool level : {true, false}) {  // levels first: an experience's range depends on its level
        const char* member = level ? "_RELIC_LEVEL" : "_RELIC_EXP";
        auto it = doc.find(member);
        if (it == doc.end()) return why = std::string("the record has no ") + member, false;
        for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
            // Elements beyond the last relic are not looked at; a missing one refuses the record.
            const json* v = element(*it, n);
            if (!v) return why = std::string(member) + " has fewer than eight values", false;
            // In the second pass r._RELIC_LEVEL[n] has already been read and bounded by the first,
            // so it can select the row that limits the experience.
            int64_t hi = level ? BALANCE::LEVEL_RELIC_MAX
                               : tables.RELIC[static_cast<size_t>(r._RELIC_LEVEL[n])]._MAX_EXP;
            int32_t& dst = level ? r._RELIC_LEVEL[n] : r._RELIC_EXP[n];
            if (!whole(*v, 0, hi, dst))
                return why = std::string(member) + " holds a value outside its range", false;
        }
    }
    out = r;
    return true;
}

USER_ACHIEVEMENT build_user_achievement() {
    USER_ACHIEVEMENT r;
    platform::ServiceState& state = platform::service_state();
    for (size_t i = 0; i < achievement_names.size(); ++i) {
        std::string date = state.get(achievement_state_key(achievement_names[i]));
        // A stored text that is not a date is treated as an achievement not yet reached.
        if (is_date(date)) r._DATE[i] = date;
    }
    std::string best = state.get(kBestScoreKey, "0");
    char* end = nullptr;
    long long n = std::strtoll(best.c_str(), &end, 10);
    // The whole text must be a number: "12x", an empty text and negative values give 0, and
    // "5000000000" is cut to 2147483647, the highest score that reading accepts.
    r._BEST_SCORE = *end == '\0' && n > 0 ? std::min<long long>(n, kBestScoreMax) : 0;
    // Cutting to 0..round_count keeps the record within what read_user_achievement() accepts.
    for (size_t m = 0; m < game_modes.size(); ++m)
        r._BEST_ROUND[m] =
            std::clamp(platform::profile().get_int(best_round_key(game_modes[m].name), 0), 0, round_count);
    return r;
}

// Dates not set and rounds at 0 are left out. The reader skips missing names, so they come back as
// the defaults.
ordered_json to_json(const USER_ACHIEVEMENT& r) {
    ordered_json j;
    j["_DATE"] = ordered_json::object();
    for (size_t i = 0; i < achievement_names.size(); ++i)
        if (!r._DATE[i].empty()) j["_DATE"][std::string(achievement_names[i])] = r._DATE[i];
    j["_BEST_SCORE"] = r._BEST_SCORE;
    j["_BEST_ROUND"] = ordered_json::object();
    for (size_t m = 0; m < game_modes.size(); ++m)
        if (r._BEST_ROUND[m] > 0) j["_BEST_ROUND"][std::string(game_modes[m].name)] = r._BEST_ROUND[m];
    return j;
}

ordered_json to_json(const CloudRecord& r) {
    ordered_json j;
    j["USER_INFO"] = to_json(r.info);
    j["USER_RELIC"] = to_json(r.relic);
    j["USER_ACHIEVEMENT"] = to_json(r.achievement);
    return j;
}

namespace {

// Lenient about what is missing and strict about what is there: an absent member keeps its
// default, but a value of the wrong kind refuses the whole record. Names that are not in the
// tables are ignored, because the loops go over the known names.
bool read_user_achievement(const json& doc, USER_ACHIEVEMENT& out, std::string& why) {
    if (!doc.is_object()) return why = "USER_ACHIEVEMENT is not an object", false;
    USER_ACHIEVEMENT r;
    if (auto dates = doc.find("_DATE"); dates != doc.end() && !dates->is_null()) {
        if (!dates->is_object()) return why = "_DATE is not an object", false;
        for (size_t i = 0; i < achievement_names.size(); ++i) {
            auto d = dates->find(std::string(achievement_names[i]));
            if (d == dates->end()) continue;
            if (!d->is_string() || !is_date(d->get<std::string>()))
                return why = "_DATE holds a value that is not a date", false;
            r._DATE[i] = d->get<std::string>();
        }
    }
    if (auto best = doc.find("_BEST_SCORE"); best != doc.end()) {
        int32_t v = 0;
        if (!whole(*best, 0, kBestScoreMax, v))
            return why = "_BEST_SCORE is not a whole number in its range", false;
        r._BEST_SCORE = v;
    }
    if (auto rounds = doc.find("_BEST_ROUND"); rounds != doc.end() && !rounds->is_null()) {
        if (!rounds->is_object()) return why = "_BEST_ROUND is not an object", false;
        for (size_t m = 0; m < game_modes.size(); ++m) {
            auto v = rounds->find(std::string(game_modes[m].name));
            if (v != rounds->end() && !whole(*v, 0, round_count, r._BEST_ROUND[m]))
                return why = "_BEST_ROUND holds a value that is no round", false;
        }
    }
    out = r;
    return true;
}

}  // namespace

// There are three outcomes. False means the text could not be accepted and `why` tells the reason;
// true with `had` false means the text was null, so there is no record; true with `had` true means
// `out` was filled.
bool read_user_node(const std::string& text, const ExpTables& tables, CloudRecord& out, bool& had,
                    std::string& why) {
    had = false;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return why = "the answer is not JSON", false;
    if (doc.is_null()) return true;
    if (!doc.is_object()) return why = "the record is not an object", false;
    CloudRecord r;
    // The two readers take text, so each part is written out again. A missing part becomes "null",
    // which they refuse, giving for example "USER_INFO: there is no record".
    auto part = [&](const char* name) { return doc.contains(name) ? doc[name].dump() : std::string("null"); };
    std::string part_why;
    if (!read_user_info(part("USER_INFO"), tables, r.info, part_why))
        return why = "USER_INFO: " + part_why, false;
    if (!read_user_relic(part("USER_RELIC"), tables, r.relic, part_why))
        return why = "USER_RELIC: " + part_why, false;
    // This part alone may be absent; the achievement then stays as constructed.
    if (auto a = doc.find("USER_ACHIEVEMENT");
        a != doc.end() && !read_user_achievement(*a, r.achievement, part_why))
        return why = "USER_ACHIEVEMENT: " + part_why, false;
    out = r;
    had = true;
    return true;
}

// Keeps the better of both sides field by field: the earlier date, the higher score and the higher
// round. The order of the arguments makes no difference, and merging the result again with either
// side changes nothing.
USER_ACHIEVEMENT merged(const USER_ACHIEVEMENT& a, const USER_ACHIEVEMENT& b) {
    USER_ACHIEVEMENT m;
    for (size_t i = 0; i < m._DATE.size(); ++i) {
        const std::string &x = a._DATE[i], &y = b._DATE[i];
        // Empty texts are handled first, because they would sort before any date and win.
        // "2026-03-01" and "2026-01-15" give "2026-01-15".
        m._DATE[i] = x.empty() ? y : (y.empty() ? x : std::min(x, y));  // dates compare as text
    }
    m._BEST_SCORE = std::max(a._BEST_SCORE, b._BEST_SCORE);
    for (size_t i = 0; i < m._BEST_ROUND.size(); ++i)
        m._BEST_ROUND[i] = std::max(a._BEST_ROUND[i], b._BEST_ROUND[i]);
    return m;
}

// Replaces what is stored and does not merge: an empty date in `a` overwrites a date held here. A
// caller that wants to keep both sides passes the result of merged().
void apply_achievement(const USER_ACHIEVEMENT& a) {
    platform::ServiceState& state = platform::service_state();
    // Only fields that differ from the present state are written.
    const USER_ACHIEVEMENT now = build_user_achievement();
    for (size_t i = 0; i < achievement_names.size(); ++i)
        if (a._DATE[i] != now._DATE[i]) state.set(achievement_state_key(achievement_names[i]), a._DATE[i]);
    if (a._BEST_SCORE != now._BEST_SCORE) state.set(kBestScoreKey, std::to_string(a._BEST_SCORE));
    // Leaves before a profile batch is opened when no round has changed.
    if (a._BEST_ROUND == now._BEST_ROUND) return;
    platform::ProfileBatch batch(platform::profile());
    for (size_t m = 0; m < game_modes.size(); ++m)
        if (a._BEST_ROUND[m] != now._BEST_ROUND[m])
            platform::profile().set_int(best_round_key(game_modes[m].name), a._BEST_ROUND[m]);
}

// Lists only the values that differ, with the number from `li` or `lr` first and the one from `ci`
// or `cr` second. The name is not compared, and equal records give an empty list.
std::vector<RecordDifference> record_differences(const USER_INFO& li, const USER_RELIC& lr,
                                                 const USER_INFO& ci, const USER_RELIC& cr) {
    std::vector<RecordDifference> out;
    auto num = [](int64_t v) { return std::to_string(v); };
    auto add = [&](std::string what, int64_t a, int64_t b) {
        if (a != b) out.push_back({std::move(what), num(a), num(b)});
    };
    using platform::tr;
    using platform::trf;
    // Levels are stored from 0 and shown from 1, so stored levels 0 and 4 appear as "1" and "5".
    add(tr("레벨"), li._LEVEL + 1, ci._LEVEL + 1);
    add(tr("경험치"), li._EXP, ci._EXP);
    add(tr("다이아"), li._DIAMOND, ci._DIAMOND);
    add(tr("티켓"), li._TICKET, ci._TICKET);
    add(tr("최고 데미지"), li._DAMAGE, ci._DAMAGE);
    // Both lists must follow the order of rarity_table, which supplies the label for each index.
    const int32_t* lu[] = {&li._UPGRADE_NORMAL, &li._UPGRADE_MAGIC, &li._UPGRADE_RARE, &li._UPGRADE_UNIQUE,
                           &li._UPGRADE_EPIC};
    const int32_t* cu[] = {&ci._UPGRADE_NORMAL, &ci._UPGRADE_MAGIC, &ci._UPGRADE_RARE, &ci._UPGRADE_UNIQUE,
                           &ci._UPGRADE_EPIC};
    for (size_t i = 0; i < rarity_table.size(); ++i)
        add(trf("영구 강화 {rarity}", {{"rarity", std::string(rarity_table[i].name)}}), *lu[i], *cu[i]);
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
        // Here the 1 is added to the relic's number; its level is shown as stored.
        add(trf("유물 {n} 레벨", {{"n", n + 1}}), lr._RELIC_LEVEL[n], cr._RELIC_LEVEL[n]);
        add(trf("유물 {n} 경험치", {{"n", n + 1}}), lr._RELIC_EXP[n], cr._RELIC_EXP[n]);
    }
    for (size_t m = 0; m < li._CLEAR.size(); ++m) {
        add(trf("{mode} 클리어", {{"mode", std::string(game_modes[m].name)}}), li._CLEAR[m], ci._CLEAR[m]);
    }
    return out;
}

// Writes every field without checking it, so the records should have passed the read functions
// first. The name has no profile key and is not written.
void apply_records(const USER_INFO& info, const USER_RELIC& relic) {
    platform::ProfileStore& store = platform::profile();
    // Opened before the first write so that it spans all of them.
    platform::ProfileBatch batch(store);
    auto s = slots(const_cast<USER_INFO&>(info));
    for (size_t i = 0; i < user_info_fields.size(); ++i)
        store.set_int(user_info_fields[i].profile_key, *s[i]);
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
        store.set_int(relic_level_key(n), relic._RELIC_LEVEL[n]);
        store.set_int(relic_exp_key(n), relic._RELIC_EXP[n]);
    }
}

// Covers the integers of both records in a fixed order, but not the name or the achievements.
// Changing the order of slots() changes the digest of the same progress, so digests taken before
// would no longer match.
std::string record_digest(const USER_INFO& info, const USER_RELIC& relic) {
    uint64_t h = 14695981039346656037ull;
    auto s = slots(const_cast<USER_INFO&>(info));
    for (int32_t* v : s) fnv(h, *v);
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
        fnv(h, relic._RELIC_LEVEL[n]);
        fnv(h, relic._RELIC_EXP[n]);
    }
    // Sixteen digits and the closing zero byte. Leading zeros are kept, so the length is always
    // 16.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace rimguard
