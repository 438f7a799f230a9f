// MNG_EXP: reading and validating data/levels.json, the profile mirrors, and the level-ups.
// - The file is an object with two arrays, "LEVEL" (exactly 100 rows {"_LEVEL", "_MAX_EXP"}) and
//   "RELIC" (exactly 6 rows {"_RATE", "_MAX_EXP"}). A row's label must equal its index, so a row
//   lost or doubled in editing is caught, and every _MAX_EXP is a whole number of at least 1.
//   Every fault stops the load with one message: "<file>: LEVEL[12]._MAX_EXP: must be at least 1,
//   got 0". The curve itself is explained in data/README.md.
// - Gains are summed in 64 bits: a damaged profile or a huge gain cannot overflow, and whatever
//   is stored at the end fits 32 bits (it is below a requirement, or the 1 of the cap).
// - Level and experience are written together in one profile batch, level first.
#include "lobby/mng_exp.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/data_dir.h"
#include "core/profile_keys.h"
#include "platform/profile_store.h"

namespace rimguard {
namespace {

using nlohmann::json;

class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw std::runtime_error(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    static std::string shown(const json& v) {
        std::string s = v.dump();
        return s.size() > 40 ? s.substr(0, 37) + "..." : s;
    }

    const json& array_of(const json& root, const char* name, int32_t count) const {
        auto it = root.find(name);
        if (it == root.end()) fail("", std::string("missing the array \"") + name + "\"");
        if (!it->is_array()) fail(name, "must be an array of rows, got " + shown(*it));
        if (it->size() != static_cast<size_t>(count))
            fail(name, "must have exactly " + std::to_string(count) + " rows, has " +
                           std::to_string(it->size()));
        return *it;
    }

    // The row at `where`, checked to hold exactly the fields `label` and "_MAX_EXP".
    const json& row(const json& v, const std::string& where, const char* label) const {
        if (!v.is_object()) fail(where, "must be an object, got " + shown(v));
        for (const char* f : {label, "_MAX_EXP"})
            if (!v.contains(f)) fail(where + "." + f, "missing");
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != label && it.key() != "_MAX_EXP")
                fail(where + "." + it.key(), "unknown field");
        return v;
    }

    int32_t integer(const json& rec, const std::string& where, const char* field) const {
        const json& v = rec.at(field);
        std::string at = where + "." + field;
        if (!v.is_number_integer()) fail(at, "must be a whole number, got " + shown(v));
        constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(hi)
                                   : (v.get<int64_t>() < lo || v.get<int64_t>() > hi))
            fail(at, "out of range, got " + shown(v));
        return static_cast<int32_t>(v.get<int64_t>());
    }

    // A row: its label must be its index, its requirement at least 1.
    template <class Row>
    Row read(const json& rows, const char* table, const char* label, int32_t i) const {
        const std::string where = std::string(table) + "[" + std::to_string(i) + "]";
        const json& rec = row(rows[i], where, label);
        int32_t tag = integer(rec, where, label);
        if (tag != i)
            fail(where + "." + label,
                 "must be " + std::to_string(i) + ", the row's index, got " + std::to_string(tag));
        int32_t need = integer(rec, where, "_MAX_EXP");
        if (need < 1) fail(where + "._MAX_EXP", "must be at least 1, got " + std::to_string(need));
        return Row{tag, need};
    }

private:
    std::string source_;
};

std::string board_name(int32_t n) { return "3_RELIC_BOARD_" + std::to_string(n); }

}  // namespace

ExpTables parse_exp_tables(const std::string& json_text, const std::string& source) {
    Reader r(source);
    json root;
    try {
        root = json::parse(json_text);
    } catch (const json::parse_error& e) {
        r.fail("", std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object()) r.fail("", "must be an object with the arrays \"LEVEL\" and \"RELIC\"");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "LEVEL" && it.key() != "RELIC") r.fail(it.key(), "unknown key");

    ExpTables t;
    const json& levels = r.array_of(root, "LEVEL", player_level_rows);
    const json& relics = r.array_of(root, "RELIC", relic_level_rows);
    for (int32_t i = 0; i < player_level_rows; ++i) t.LEVEL[i] = r.read<_EXP>(levels, "LEVEL", "_LEVEL", i);
    for (int32_t k = 0; k < relic_level_rows; ++k)
        t.RELIC[k] = r.read<_EXP_RELIC>(relics, "RELIC", "_RATE", k);
    return t;
}

ExpTables load_exp_tables(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error(path + ": cannot be read");
    return parse_exp_tables(text.str(), path);
}

const ExpTables& exp_tables() {
    static ExpTables tables;
    static std::string loaded_from;
    const std::string path = data_path("levels.json");
    if (loaded_from != path) {
        tables = load_exp_tables(path);
        loaded_from = path;
    }
    return tables;
}

MNG_EXP::MNG_EXP() : MNG_EXP(exp_tables()) {}

// The mirrors start at level 0 with its requirements, so a gain before the first refresh still
// follows the tables.
MNG_EXP::MNG_EXP(const ExpTables& tables) : _LEVEL(tables.LEVEL), _RELIC(tables.RELIC) {
    _USER_MAX_EXP = _LEVEL[BALANCE::LEVEL_MIN]._MAX_EXP;
    _RELIC_MAX_EXP.fill(_RELIC[BALANCE::LEVEL_RELIC_MIN]._MAX_EXP);
}

void MNG_EXP::start() { SET_START(); }

void MNG_EXP::REFRESH_EXP() {
    platform::ProfileStore& store = platform::profile();
    _USER_LEVEL = std::clamp(store.get_int("USER_LEVEL", 0), BALANCE::LEVEL_MIN, BALANCE::LEVEL_MAX);
    _USER_CUR_EXP = std::max(store.get_int("USER_EXP", 0), 0);
    _USER_MAX_EXP = _LEVEL[_USER_LEVEL]._MAX_EXP;
}

void MNG_EXP::REFRESH_RELIC_EXP() {
    platform::ProfileStore& store = platform::profile();
    for (int32_t n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
        _RELIC_LEVEL[n] = std::clamp(store.get_int(relic_level_key(n), 0), BALANCE::LEVEL_RELIC_MIN,
                                     BALANCE::LEVEL_RELIC_MAX);
        _RELIC_CUR_EXP[n] = std::max(store.get_int(relic_exp_key(n), 0), 0);
        _RELIC_MAX_EXP[n] = _RELIC[_RELIC_LEVEL[n]]._MAX_EXP;
    }
}

void MNG_EXP::SET_START() {
    REFRESH_EXP();
    REFRESH_RELIC_EXP();
}

void MNG_EXP::SET_EXP(int32_t _exp) {
    if (_exp < 0) return;
    platform::ProfileStore& store = platform::profile();
    int64_t total = static_cast<int64_t>(_USER_CUR_EXP) + _exp;
    if (total < _USER_MAX_EXP) {
        _USER_CUR_EXP = static_cast<int32_t>(total);
        store.set_int("USER_EXP", _USER_CUR_EXP);
        return;
    }
    // One level-up per pass, each taking the requirement of the level it leaves.
    for (;;) {
        _USER_LEVEL += 1;
        if (_USER_LEVEL >= BALANCE::LEVEL_MAX) {
            _USER_LEVEL = BALANCE::LEVEL_MAX;
            _USER_CUR_EXP = 1;  // the rest of the gain is dropped
            _USER_MAX_EXP = _LEVEL[BALANCE::LEVEL_MAX]._MAX_EXP;
            break;
        }
        total -= _USER_MAX_EXP;
        _USER_MAX_EXP = _LEVEL[_USER_LEVEL]._MAX_EXP;
        if (total < _USER_MAX_EXP) {
            _USER_CUR_EXP = static_cast<int32_t>(total);
            break;
        }
    }
    platform::ProfileBatch batch(store);
    store.set_int("USER_LEVEL", _USER_LEVEL);
    store.set_int("USER_EXP", _USER_CUR_EXP);
}

void MNG_EXP::SET_RELIC_EXP(const std::string& _relic, int32_t _exp) {
    if (_exp < 0) return;
    int32_t n = 0;
    while (n < LENGTH::QUANTITY_RELIC && _relic != board_name(n)) ++n;
    if (n == LENGTH::QUANTITY_RELIC) return;

    platform::ProfileStore& store = platform::profile();
    int64_t total = static_cast<int64_t>(_RELIC_CUR_EXP[n]) + _exp;
    if (total < _RELIC_MAX_EXP[n]) {
        _RELIC_CUR_EXP[n] = static_cast<int32_t>(total);
        store.set_int(relic_exp_key(n), _RELIC_CUR_EXP[n]);
        return;
    }
    for (;;) {
        _RELIC_LEVEL[n] += 1;
        if (_RELIC_LEVEL[n] >= BALANCE::LEVEL_RELIC_MAX) {
            _RELIC_LEVEL[n] = BALANCE::LEVEL_RELIC_MAX;
            _RELIC_CUR_EXP[n] = 1;
            _RELIC_MAX_EXP[n] = _RELIC[BALANCE::LEVEL_RELIC_MAX]._MAX_EXP;
            break;
        }
        total -= _RELIC_MAX_EXP[n];
        _RELIC_MAX_EXP[n] = _RELIC[_RELIC_LEVEL[n]]._MAX_EXP;
        if (total < _RELIC_MAX_EXP[n]) {
            _RELIC_CUR_EXP[n] = static_cast<int32_t>(total);
            break;
        }
    }
    platform::ProfileBatch batch(store);
    store.set_int(relic_level_key(n), _RELIC_LEVEL[n]);
    store.set_int(relic_exp_key(n), _RELIC_CUR_EXP[n]);
}

void register_exp_state(engine::StateRegistry& r) {
    using E = MNG_EXP;
    r.manager<E>("MNG_EXP")
        .field("_USER_LEVEL", &E::_USER_LEVEL)
        .field("_USER_MAX_EXP", &E::_USER_MAX_EXP)
        .field("_USER_CUR_EXP", &E::_USER_CUR_EXP)
        .field("_RELIC_LEVEL", &E::_RELIC_LEVEL)
        .field("_RELIC_MAX_EXP", &E::_RELIC_MAX_EXP)
        .field("_RELIC_CUR_EXP", &E::_RELIC_CUR_EXP)
        .custom("_LEVEL", player_level_rows,
                [](E& m, int i) { return engine::format_value(m._LEVEL[i]._MAX_EXP); })
        .custom("_RELIC", relic_level_rows,
                [](E& m, int k) { return engine::format_value(m._RELIC[k]._MAX_EXP); });
}

}  // namespace rimguard
