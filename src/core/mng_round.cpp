// Reading and validating data/rounds.json into MNG_ROUND.
// - The file is an object with two arrays of exactly 50 records, "ROUND" and "MONSTER"; each
//   record is an object with exactly the fields of ROUND_INFO / MONSTER_INFO.
// - Every fault stops the load with one message: "<file>: ROUND[12]._SPAWN_TIME: must be above 0,
//   got -1". Nothing is guessed or repaired: a round table that loads is one the round loop can
//   run (whole lead-ins, bosses exactly on rounds 9, 19, ..., 49, positive counts and intervals).
// - The numbers themselves (the difficulty curve) are explained in data/README.md.
#include "core/mng_round.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/data_dir.h"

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

    const json& array_of(const json& root, const char* name) const {
        auto it = root.find(name);
        if (it == root.end()) fail("", std::string("missing the array \"") + name + "\"");
        if (!it->is_array()) fail(name, "must be an array of records, got " + shown(*it));
        if (it->size() != static_cast<size_t>(round_count))
            fail(name, "must have exactly " + std::to_string(round_count) + " records, has " +
                           std::to_string(it->size()));
        return *it;
    }

    // The record at `where`, checked to hold exactly `fields`.
    const json& record(const json& v, const std::string& where, std::initializer_list<const char*> fields) const {
        if (!v.is_object()) fail(where, "must be an object, got " + shown(v));
        for (const char* f : fields)
            if (!v.contains(f)) fail(where + "." + f, "missing");
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (const char* f : fields) known = known || it.key() == f;
            if (!known) fail(where + "." + it.key(), "unknown field");
        }
        return v;
    }

    float number(const json& rec, const std::string& where, const char* field) const {
        const json& v = rec.at(field);
        std::string at = where + "." + field;
        if (!v.is_number()) fail(at, "must be a number, got " + shown(v));
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            fail(at, "out of range, got " + shown(v));
        return static_cast<float>(d);
    }

    int32_t integer(const json& rec, const std::string& where, const char* field) const {
        const json& v = rec.at(field);
        std::string at = where + "." + field;
        if (!v.is_number_integer()) fail(at, "must be a whole number, got " + shown(v));
        if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                   : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                      v.get<int64_t>() > std::numeric_limits<int32_t>::max()))
            fail(at, "out of range, got " + shown(v));
        return static_cast<int32_t>(v.get<int64_t>());
    }

    bool boolean(const json& rec, const std::string& where, const char* field) const {
        const json& v = rec.at(field);
        if (!v.is_boolean()) fail(where + "." + field, "must be true or false, got " + shown(v));
        return v.get<bool>();
    }

private:
    std::string source_;
};

std::string format_number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

ROUND_INFO read_round(const Reader& r, const json& v, int32_t i) {
    const std::string where = "ROUND[" + std::to_string(i) + "]";
    const json& rec = r.record(v, where, {"_PRE_TIME", "_BOSS", "_QUANTITY", "_SPAWN_TIME", "_ANGLE"});
    ROUND_INFO out;
    out._PRE_TIME = r.number(rec, where, "_PRE_TIME");
    // The lead-in counts down in steps of one second and must land on exactly 0.
    if (out._PRE_TIME < 0 || std::floor(out._PRE_TIME) != out._PRE_TIME)
        r.fail(where + "._PRE_TIME", "must be a whole number of seconds, 0 or more, got " + format_number(out._PRE_TIME));
    out._BOSS = r.boolean(rec, where, "_BOSS");
    if (out._BOSS != is_boss_round(i))
        r.fail(where + "._BOSS", std::string("must be ") + (is_boss_round(i) ? "true" : "false") +
                                     ": bosses come exactly on the rounds with index 9, 19, 29, 39 and 49");
    out._QUANTITY = r.integer(rec, where, "_QUANTITY");
    if (out._QUANTITY <= 0) r.fail(where + "._QUANTITY", "must be above 0, got " + std::to_string(out._QUANTITY));
    out._SPAWN_TIME = r.number(rec, where, "_SPAWN_TIME");
    if (!(out._SPAWN_TIME > 0)) r.fail(where + "._SPAWN_TIME", "must be above 0, got " + format_number(out._SPAWN_TIME));
    out._ANGLE = r.number(rec, where, "_ANGLE");
    return out;
}

MONSTER_INFO read_monster(const Reader& r, const json& v, int32_t i) {
    const std::string where = "MONSTER[" + std::to_string(i) + "]";
    const json& rec = r.record(v, where, {"_HP", "_SPEED", "_DAMAGE", "_GOLD"});
    MONSTER_INFO out;
    out._HP = r.number(rec, where, "_HP");
    if (!(out._HP > 0)) r.fail(where + "._HP", "must be above 0, got " + format_number(out._HP));
    out._SPEED = r.number(rec, where, "_SPEED");
    if (!(out._SPEED > 0)) r.fail(where + "._SPEED", "must be above 0, got " + format_number(out._SPEED));
    out._DAMAGE = r.number(rec, where, "_DAMAGE");
    if (out._DAMAGE < 0) r.fail(where + "._DAMAGE", "must be 0 or more, got " + format_number(out._DAMAGE));
    out._GOLD = r.integer(rec, where, "_GOLD");
    if (out._GOLD < 0) r.fail(where + "._GOLD", "must be 0 or more, got " + std::to_string(out._GOLD));
    return out;
}

}  // namespace

RoundTables parse_round_tables(const std::string& json_text, const std::string& source) {
    Reader r(source);
    json root;
    try {
        root = json::parse(json_text);
    } catch (const json::parse_error& e) {
        r.fail("", std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object()) r.fail("", "must be an object with the arrays \"ROUND\" and \"MONSTER\"");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "ROUND" && it.key() != "MONSTER") r.fail(it.key(), "unknown key");

    RoundTables t;
    const json& rounds = r.array_of(root, "ROUND");
    const json& monsters = r.array_of(root, "MONSTER");
    for (int32_t i = 0; i < round_count; ++i) t.ROUND[i] = read_round(r, rounds[i], i);
    for (int32_t i = 0; i < round_count; ++i) t.MONSTER[i] = read_monster(r, monsters[i], i);
    return t;
}

RoundTables load_round_tables(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error(path + ": cannot be read");
    return parse_round_tables(text.str(), path);
}

const RoundTables& round_tables() {
    static RoundTables tables;
    static std::string loaded_from;
    const std::string path = data_path("rounds.json");
    if (loaded_from != path) {
        tables = load_round_tables(path);
        loaded_from = path;
    }
    return tables;
}

MNG_ROUND::MNG_ROUND() : MNG_ROUND(round_tables()) {}

MNG_ROUND::MNG_ROUND(const RoundTables& tables) : ROUND(tables.ROUND), MONSTER(tables.MONSTER) {}

}  // namespace rimguard
