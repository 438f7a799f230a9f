// Reading and validating data/towers.json into the thirty tower stat records.
// - The file is an object with one entry per record field name ("FIREBALL" .. "STORM",
//   "MUSHROOM" for "3_MUSHROOMBOMB"); each entry holds exactly the fields of its record type.
// - Every number must be above 0 and within its sane range (upper_bound) (a cooldown, speed, range, damage or
// lifetime of 0 would make a
//   tower that never fires, never arrives or never hurts) and `_PATH` must be a non-empty text.
// - Every fault stops the load with one message naming the file, the tower and the field:
//   "data/towers.json: MUSHROOM (3_MUSHROOMBOMB)._SPLASH_DAMAGE: must be above 0, got 0".
#include "combat/tower_records.h"

#include <stdexcept>

#include "core/data_file.h"
#include "platform/printable.h"

namespace rimguard {
namespace {

using nlohmann::json;

// The sane range of each field, far beyond the authored values: times in seconds, distances in
// world units (the arena is 3.4 across from rim to base), speeds in units a second, damages.
double upper_bound(std::string_view field) {
    if (field == "_TIME" || field == "_DEATH_TIME") return 60;
    if (field == "_DISTANCE") return 100;
    if (field == "_SPEED") return 10000;
    return 1e7;  // the damages
}

// Reads the fields of one record, knowing where it stands for the messages.
class RecordReader {
  public:
    RecordReader(const DataReader& r, std::string_view id, std::string_view field, const json& v)
        : r_(r), where_(std::string(field) + " (" + std::string(id) + ")"), v_(v) {}

    // The record holds exactly these fields.
    void expect_fields(std::initializer_list<const char*> fields) const {
        r_.record(v_, where_, fields, "unknown field for this kind of tower");
    }

    std::string path() const {
        const json& p = v_.at("_PATH");
        if (!p.is_string())
            r_.fail(where_ + "._PATH", "must be a template path, got " + DataReader::shown(p));
        std::string s = p.get<std::string>();
        if (s.empty()) r_.fail(where_ + "._PATH", "must not be empty");
        return s;
    }

    // Above 0, and within the sane range of its kind of field.
    float positive(const char* field) const {
        const float f = r_.positive(v_, where_, field);
        r_.at_most(v_, where_, field, upper_bound(field));
        return f;
    }

  private:
    const DataReader& r_;
    std::string where_;
    const json& v_;
};

// A record of type Rec: exactly "_PATH" and `numbers`, each number above 0. The names are given
// in Rec's declaration order (after _PATH), which is also the order they are checked in.
template <class Rec, class... Names>
Rec read_as(const RecordReader& r, Names... numbers) {
    r.expect_fields({"_PATH", numbers...});
    return Rec{r.path(), r.positive(numbers)...};
}

void read(const RecordReader& r, _SHOOTING& out) {
    out = read_as<_SHOOTING>(r, "_TIME", "_SPEED", "_DISTANCE", "_DAMAGE");
}
void read(const RecordReader& r, _SPLASH& out) {
    out = read_as<_SPLASH>(r, "_TIME", "_SPEED", "_DISTANCE", "_DAMAGE", "_SPLASH_DAMAGE");
}
void read(const RecordReader& r, _PENETRANCE& out) {
    out = read_as<_PENETRANCE>(r, "_TIME", "_DEATH_TIME", "_SPEED", "_DISTANCE", "_DAMAGE");
}
void read(const RecordReader& r, _FLASH& out) {
    out = read_as<_FLASH>(r, "_TIME", "_DEATH_TIME", "_DISTANCE", "_DAMAGE");
}
void read(const RecordReader& r, _GHOST& out) {
    out = read_as<_GHOST>(r, "_TIME", "_DEATH_TIME", "_SPEED", "_DISTANCE", "_DAMAGE", "_GHOST_DAMAGE");
}
void read(const RecordReader& r, _BOOMERANG& out) {
    out = read_as<_BOOMERANG>(r, "_TIME", "_DEATH_TIME", "_SPEED", "_DISTANCE", "_DAMAGE");
}
void read(const RecordReader& r, _SATELLITE& out) {
    out = read_as<_SATELLITE>(r, "_TIME", "_DEATH_TIME", "_SPEED", "_DAMAGE");
}

}  // namespace

TowerRecords parse_tower_records(const std::string& json_text, const std::string& source) {
    DataReader r(source);
    const json root = r.parse(json_text);
    if (!root.is_object())
        r.fail("", "must be an object with one record per tower (\"FIREBALL\" .. \"STORM\")");

    TowerRecords out;
    for_each_tower_record(
        [&](std::string_view id, std::string_view field, auto& rec) {
            auto it = root.find(std::string(field));
            if (it == root.end())
                r.fail(std::string(field) + " (" + std::string(id) + ")",
                       "missing; every one of the thirty towers needs its record");
            read(RecordReader(r, id, field, *it), rec);
        },
        out);
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool known = false;
        for_each_tower_record(
            [&](std::string_view, std::string_view field, auto&) { known = known || field == it.key(); },
            out);
        // Thrown whole: an empty key still shows as "<file>: : not a tower of the roster". The key is
        // the file's own text: escaped for the terminal.
        if (!known)
            throw std::runtime_error(source + ": " + platform::printable(it.key()) +
                                     ": not a tower of the roster");
    }
    return out;
}

TowerRecords load_tower_records(const std::string& path) {
    return parse_tower_records(read_text_file(path), path);
}

const TowerRecords& tower_records() {
    return cached_data_file<load_tower_records>("towers.json");
}

}  // namespace rimguard
