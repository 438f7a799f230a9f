// The reading and checking shared by the authored-data loaders (rounds, levels, towers): a file
// read into text, JSON parsed with a message naming the file, typed field lookups that fail with
// "<file>: ROW[i].FIELD: must be ...", and the per-data-folder cache of a loaded table.
// Every fault throws std::runtime_error; nothing is guessed or repaired.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "core/data_dir.h"

namespace rimguard {

// The whole file as text; throws "<path>: cannot be read".
std::string read_text_file(const std::string& path);

// Checks the fields of one data file; `source` names the file in every message.
class DataReader {
  public:
    using json = nlohmann::json;

    explicit DataReader(std::string source) : source_(std::move(source)) {}

    // Throws "<source>: <where>: <what>", or "<source>: <what>" when `where` is empty.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const;
    // A value as a message shows it: its JSON text, cut to 40 characters.
    static std::string shown(const json& v);

    // The text parsed; "<source>: not valid JSON: ..." when it is not, and refused when it nests
    // deeper than the records could.
    json parse(const std::string& text) const;
    // The array `name` of `root`, holding exactly `count` entries (`noun` words them: "rows").
    const json& array_of(const json& root, const char* name, int32_t count, const char* noun) const;
    // `v`, checked to be an object holding exactly `fields`; a field outside them fails with
    // `unknown`.
    const json& record(const json& v, const std::string& where, std::initializer_list<const char*> fields,
                       const char* unknown = "unknown field") const;

    // Typed lookups of rec[field] (which must exist), failing at "<where>.<field>".
    // A number that is finite and fits a float.
    float number(const json& rec, const std::string& where, const char* field) const;
    // Such a number, and above 0 as written.
    float positive(const json& rec, const std::string& where, const char* field) const;
    // A whole number that fits 32 bits.
    int32_t integer(const json& rec, const std::string& where, const char* field) const;
    bool boolean(const json& rec, const std::string& where, const char* field) const;
    // The sane range of a number field (checked after its type): fails "must be at most HI" /
    // "must be at least LO", so that no huge number reaches the battle.
    void at_most(const json& rec, const std::string& where, const char* field, double hi) const;
    void at_least(const json& rec, const std::string& where, const char* field, double lo) const;

  private:
    std::string source_;
};

// The table Load(data_path(file_name)) returns, loaded on first use and kept; loaded again when
// the data folder has changed since. A failed load keeps nothing and throws again next time. Each
// thread keeps its own (each runs a game of its own, maybe on a data folder of its own).
template <auto Load>
const auto& cached_data_file(const char* file_name) {
    using Table = decltype(Load(std::string()));
    thread_local Table table;
    thread_local std::string loaded_from;
    const std::string path = data_path(file_name);
    if (loaded_from != path) {
        table = Load(path);
        loaded_from = path;
    }
    return table;
}

}  // namespace rimguard
