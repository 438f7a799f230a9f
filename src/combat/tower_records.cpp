// Reading and validating data/towers.json into the thirty tower stat records.
// - The file is an object with one entry per record field name ("FIREBALL" .. "STORM",
//   "MUSHROOM" for "3_MUSHROOMBOMB"); each entry holds exactly the fields of its record type.
// - Every number must be above 0 (a cooldown, speed, range, damage or lifetime of 0 would make a
//   tower that never fires, never arrives or never hurts) and `_PATH` must be a non-empty text.
// - Every fault stops the load with one message naming the file, the tower and the field:
//   "data/towers.json: MUSHROOM (3_MUSHROOMBOMB)._SPLASH_DAMAGE: must be above 0, got 0".
#include "combat/tower_records.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "core/data_dir.h"

namespace rimguard {
namespace {

using nlohmann::json;

std::string shown(const json& v) {
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Reads the fields of one record, knowing where it stands for the messages.
class RecordReader {
  public:
    RecordReader(const std::string& source, std::string_view id, std::string_view field, const json& v)
        : source_(source), where_(std::string(field) + " (" + std::string(id) + ")"), v_(v) {}

    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        throw std::runtime_error(source_ + ": " + where_ + (field.empty() ? "" : "." + field) + ": " + what);
    }

    // The record holds exactly these fields.
    void expect_fields(std::initializer_list<const char*> fields) const {
        if (!v_.is_object()) fail("", "must be an object, got " + shown(v_));
        for (const char* f : fields)
            if (!v_.contains(f)) fail(f, "missing");
        for (auto it = v_.begin(); it != v_.end(); ++it) {
            bool known = false;
            for (const char* f : fields) known = known || it.key() == f;
            if (!known) fail(it.key(), "unknown field for this kind of tower");
        }
    }

    std::string path() const {
        const json& p = v_.at("_PATH");
        if (!p.is_string()) fail("_PATH", "must be a template path, got " + shown(p));
        std::string s = p.get<std::string>();
        if (s.empty()) fail("_PATH", "must not be empty");
        return s;
    }

    float positive(const char* field) const {
        const json& n = v_.at(field);
        if (!n.is_number()) fail(field, "must be a number, got " + shown(n));
        double d = n.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            fail(field, "out of range, got " + shown(n));
        if (!(d > 0)) fail(field, "must be above 0, got " + shown(n));
        return static_cast<float>(d);
    }

  private:
    const std::string& source_;
    std::string where_;
    const json& v_;
};

void read(const RecordReader& r, _SHOOTING& out) {
    r.expect_fields({"_PATH", "_TIME", "_SPEED", "_DISTANCE", "_DAMAGE"});
    out = {r.path(), r.positive("_TIME"), r.positive("_SPEED"), r.positive("_DISTANCE"),
           r.positive("_DAMAGE")};
}
void read(const RecordReader& r, _SPLASH& out) {
    r.expect_fields({"_PATH", "_TIME", "_SPEED", "_DISTANCE", "_DAMAGE", "_SPLASH_DAMAGE"});
    out = {r.path(),
           r.positive("_TIME"),
           r.positive("_SPEED"),
           r.positive("_DISTANCE"),
           r.positive("_DAMAGE"),
           r.positive("_SPLASH_DAMAGE")};
}
void read(const RecordReader& r, _PENETRANCE& out) {
    r.expect_fields({"_PATH", "_TIME", "_DEATH_TIME", "_SPEED", "_DISTANCE", "_DAMAGE"});
    out = {r.path(),
           r.positive("_TIME"),
           r.positive("_DEATH_TIME"),
           r.positive("_SPEED"),
           r.positive("_DISTANCE"),
           r.positive("_DAMAGE")};
}
void read(const RecordReader& r, _FLASH& out) {
    r.expect_fields({"_PATH", "_TIME", "_DEATH_TIME", "_DISTANCE", "_DAMAGE"});
    out = {r.path(), r.positive("_TIME"), r.positive("_DEATH_TIME"), r.positive("_DISTANCE"),
           r.positive("_DAMAGE")};
}
void read(const RecordReader& r, _GHOST& out) {
    r.expect_fields({"_PATH", "_TIME", "_DEATH_TIME", "_SPEED", "_DISTANCE", "_DAMAGE", "_GHOST_DAMAGE"});
    out = {r.path(),
           r.positive("_TIME"),
           r.positive("_DEATH_TIME"),
           r.positive("_SPEED"),
           r.positive("_DISTANCE"),
           r.positive("_DAMAGE"),
           r.positive("_GHOST_DAMAGE")};
}
void read(const RecordReader& r, _BOOMERANG& out) {
    r.expect_fields({"_PATH", "_TIME", "_DEATH_TIME", "_SPEED", "_DISTANCE", "_DAMAGE"});
    out = {r.path(),
           r.positive("_TIME"),
           r.positive("_DEATH_TIME"),
           r.positive("_SPEED"),
           r.positive("_DISTANCE"),
           r.positive("_DAMAGE")};
}
void read(const RecordReader& r, _SATELLITE& out) {
    r.expect_fields({"_PATH", "_TIME", "_DEATH_TIME", "_SPEED", "_DAMAGE"});
    out = {r.path(), r.positive("_TIME"), r.positive("_DEATH_TIME"), r.positive("_SPEED"),
           r.positive("_DAMAGE")};
}

}  // namespace

std::string_view tower_field_name(std::string_view id) {
    std::string_view found;
    TowerRecords none;  // only the roster's names are used
    for_each_tower_record(
        [&](std::string_view tid, std::string_view field, auto&) {
            if (tid != id) return false;
            found = field;
            return true;
        },
        none);
    return found;
}

TowerRecords parse_tower_records(const std::string& json_text, const std::string& source) {
    json root;
    try {
        root = json::parse(json_text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(source + ": not valid JSON: " + e.what());
    }
    if (!root.is_object())
        throw std::runtime_error(source +
                                 ": must be an object with one record per tower (\"FIREBALL\" .. \"STORM\")");

    TowerRecords out;
    for_each_tower_record(
        [&](std::string_view id, std::string_view field, auto& rec) {
            auto it = root.find(std::string(field));
            if (it == root.end())
                throw std::runtime_error(source + ": " + std::string(field) + " (" + std::string(id) +
                                         "): missing; every one of the thirty towers needs its record");
            read(RecordReader(source, id, field, *it), rec);
        },
        out);
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool known = false;
        for_each_tower_record(
            [&](std::string_view, std::string_view field, auto&) { known = known || field == it.key(); },
            out);
        if (!known) throw std::runtime_error(source + ": " + it.key() + ": not a tower of the roster");
    }
    return out;
}

TowerRecords load_tower_records(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error(path + ": cannot be read");
    return parse_tower_records(text.str(), path);
}

const TowerRecords& tower_records() {
    static TowerRecords records;
    static std::string loaded_from;
    const std::string path = data_path("towers.json");
    if (loaded_from != path) {
        records = load_tower_records(path);
        loaded_from = path;
    }
    return records;
}

}  // namespace rimguard
