// MNG_EXP: reading and validating data/levels.json, the profile mirrors, and the level-ups.
// - The file is an object with two arrays, "LEVEL" (exactly 100 rows {"_LEVEL", "_MAX_EXP"}) and
//   "RELIC" (exactly 6 rows {"_RATE", "_MAX_EXP"}). A row's label must equal its index, so a row
//   lost or doubled in editing is caught, and every _MAX_EXP is a whole number of at least 1.
//   Every fault stops the load with one message: "<file>: LEVEL[12]._MAX_EXP: must be at least 1,
//   got 0". The curve itself is explained in data/README.md.
// - Gains are summed in 64 bits: a damaged profile or a huge gain cannot overflow, and whatever
//   is stored at the end fits 32 bits (it is below a requirement, or the 1 of the cap).
// - Level and experience are written together in one profile batch, level first.
#include "core/mng_exp.h"

#include <algorithm>

#include "core/data_file.h"
#include "core/profile_keys.h"
#include "platform/profile_store.h"

namespace rimguard {
namespace {

using nlohmann::json;

// A row: exactly the fields `label` and "_MAX_EXP"; its label must be its index, its requirement
// at least 1.
template <class Row>
Row read_row(const DataReader& r, const json& rows, const char* table, const char* label, int32_t i) {
    const std::string where = std::string(table) + "[" + std::to_string(i) + "]";
    const json& rec = r.record(rows[i], where, {label, "_MAX_EXP"});
    int32_t tag = r.integer(rec, where, label);
    if (tag != i)
        r.fail(where + "." + label,
               "must be " + std::to_string(i) + ", the row's index, got " + std::to_string(tag));
    int32_t need = r.integer(rec, where, "_MAX_EXP");
    if (need < 1) r.fail(where + "._MAX_EXP", "must be at least 1, got " + std::to_string(need));
    return Row{tag, need};
}

std::string board_name(int32_t n) {
    return "3_RELIC_BOARD_" + std::to_string(n);
}

}  // namespace

ExpTables parse_exp_tables(const std::string& json_text, const std::string& source) {
    DataReader r(source);
    const json root = r.parse(json_text);
    if (!root.is_object()) r.fail("", "must be an object with the arrays \"LEVEL\" and \"RELIC\"");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "LEVEL" && it.key() != "RELIC") r.fail(it.key(), "unknown key");

    ExpTables t;
    const json& levels = r.array_of(root, "LEVEL", player_level_rows, "rows");
    const json& relics = r.array_of(root, "RELIC", relic_level_rows, "rows");
    for (int32_t i = 0; i < player_level_rows; ++i)
        t.LEVEL[i] = read_row<_EXP>(r, levels, "LEVEL", "_LEVEL", i);
    for (int32_t k = 0; k < relic_level_rows; ++k)
        t.RELIC[k] = read_row<_EXP_RELIC>(r, relics, "RELIC", "_RATE", k);
    return t;
}

ExpTables load_exp_tables(const std::string& path) {
    return parse_exp_tables(read_text_file(path), path);
}

const ExpTables& exp_tables() {
    return cached_data_file<load_exp_tables>("levels.json");
}

MNG_EXP::MNG_EXP() : MNG_EXP(exp_tables()) {}

// The mirrors start at level 0 with its requirements, so a gain before the first refresh still
// follows the tables.
MNG_EXP::MNG_EXP(const ExpTables& tables) : _LEVEL(tables.LEVEL), _RELIC(tables.RELIC) {
    _USER_MAX_EXP = _LEVEL[BALANCE::LEVEL_MIN]._MAX_EXP;
    _RELIC_MAX_EXP.fill(_RELIC[BALANCE::LEVEL_RELIC_MIN]._MAX_EXP);
}

void MNG_EXP::start() {
    SET_START();
}

void MNG_EXP::REFRESH_EXP() {
    platform::ProfileStore& store = platform::profile();
    _USER_LEVEL =
        std::clamp(store.get_int(profile_key::USER_LEVEL, 0), BALANCE::LEVEL_MIN, BALANCE::LEVEL_MAX);
    _USER_CUR_EXP = std::max(store.get_int(profile_key::USER_EXP, 0), 0);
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
        store.set_int(profile_key::USER_EXP, _USER_CUR_EXP);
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
    store.set_int(profile_key::USER_LEVEL, _USER_LEVEL);
    store.set_int(profile_key::USER_EXP, _USER_CUR_EXP);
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
                [](E& m, int k) { return engine::format_value(m._RELIC[k]._MAX_EXP); })
        .custom("_LEVEL._LEVEL", player_level_rows,
                [](E& m, int i) { return engine::format_value(m._LEVEL[i]._LEVEL); })
        .custom("_LEVEL._MAX_EXP", player_level_rows,
                [](E& m, int i) { return engine::format_value(m._LEVEL[i]._MAX_EXP); })
        .custom("_RELIC._RATE", relic_level_rows,
                [](E& m, int k) { return engine::format_value(m._RELIC[k]._RATE); })
        .custom("_RELIC._MAX_EXP", relic_level_rows,
                [](E& m, int k) { return engine::format_value(m._RELIC[k]._MAX_EXP); });
}

}  // namespace rimguard
