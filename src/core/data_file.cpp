// The shared data-file reading and field checks of data_file.h.
#include "core/data_file.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/printable.h"

namespace rimguard {

namespace {

// The records need three levels (the file, its arrays, their records); a little more is allowed
// so that a wrong value still gets the field's own message.
constexpr int kMaxDepth = 8;

// A type of its own, so that parse() can tell the depth limit from a syntax error.
struct TooDeep {};

}  // namespace

std::string read_text_file(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code form does not throw. A path that does not exist passes both kind checks below
    // and is reported by the failed open instead.
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) throw std::runtime_error(path + ": is a folder, not a data file");
    if (fs::exists(st) && !fs::is_regular_file(st))
        throw std::runtime_error(path + ": is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // Tests only for a real read error. An empty file is not one: it returns empty text, which
    // parse() then refuses as invalid JSON.
    if (in.bad()) throw std::runtime_error(path + ": cannot be read");
    return text.str();
}

void DataReader::fail(const std::string& where, const std::string& what) const {
    // `where` holds the file's own keys: shown escaped, never raw on the terminal.
    throw std::runtime_error(source_ + ": " + (where.empty() ? "" : platform::printable(where) + ": ") +
                             what);
}

std::string DataReader::shown(const json& v) {
    std::string s = v.dump();
    // A text of 41 characters becomes its first 37 and three dots, 40 in all; one of exactly 40 is
    // shown whole.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

DataReader::json DataReader::parse(const std::string& text) const {
    // Refused while parsing, before anything walks the tree (a deep tree overflows the stack of
    // whatever walks it recursively).
    // The last key read names the field of a value the parser refuses (a number too large).
    std::string last_key;
    const json::parser_callback_t depth_check = [&](int depth, json::parse_event_t event, json& parsed) {
        if (depth > kMaxDepth) throw TooDeep{};
        if (event == json::parse_event_t::key && parsed.is_string()) last_key = parsed.get<std::string>();
        return true;
    };
    try {
        return json::parse(text, depth_check);
    } catch (const json::parse_error& e) {
        fail("", std::string("not valid JSON: ") + e.what());
    } catch (const json::exception& e) {  // a number out of range ("1e999")
        fail(last_key, std::string("not valid JSON: ") + e.what());
    } catch (const TooDeep&) {
        fail("", "nested deeper than " + std::to_string(kMaxDepth) + " levels; the records need 3");
    }
}

const DataReader::json& DataReader::array_of(const json& root, const char* name, int32_t count,
                                             const char* noun) const {
    // find() on anything but an object gives end(), so a file whose top level is a list or a
    // number is reported here as missing the array.
    auto it = root.find(name);
    if (it == root.end()) fail("", std::string("missing the array \"") + name + "\"");
    // The type must be checked before the size: size() also answers for other values, 1 for a
    // plain number and the member count for an object.
    if (!it->is_array()) fail(name, std::string("must be an array of ") + noun + ", got " + shown(*it));
    if (it->size() != static_cast<size_t>(count))
        fail(name, "must have exactly " + std::to_string(count) + " " + noun + ", has " +
                       std::to_string(it->size()));
    return *it;
}

const DataReader::json& DataReader::record(const json& v, const std::string& where,
                                           std::initializer_list<const char*> fields,
                                           const char* unknown) const {
    if (!v.is_object()) fail(where, "must be an object, got " + shown(v));
    // Missing fields are looked for before unknown ones, so a misspelt field is first reported as
    // missing under its correct name.
    for (const char* f : fields)
        if (!v.contains(f)) fail(where + "." + f, "missing");
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool known = false;
        for (const char* f : fields) known = known || it.key() == f;
        if (!known) fail(where + "." + it.key(), unknown);
    }
    return v;
}

float DataReader::number(const json& rec, const std::string& where, const char* field) const {
    const json& v = rec.at(field);
    std::string at = where + "." + field;
    if (!v.is_number()) fail(at, "must be a number, got " + shown(v));
    double d = v.get<double>();
    // Compared as a double, before narrowing, because converting a value beyond the float range is
    // undefined. 1e39 is refused here, as a float ends near 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        fail(at, "out of range, got " + shown(v));
    return static_cast<float>(d);
}

float DataReader::positive(const json& rec, const std::string& where, const char* field) const {
    // number() goes first: it proves the type and the range, so the value can be read as a double
    // below without a type error.
    float f = number(rec, where, field);
    const json& v = rec.at(field);
    // Tested on the value as written, so a tiny positive number is not refused for its float.
    if (!(v.get<double>() > 0)) fail(where + "." + field, "must be above 0, got " + shown(v));
    return f;
}

int32_t DataReader::integer(const json& rec, const std::string& where, const char* field) const {
    const json& v = rec.at(field);
    std::string at = where + "." + field;
    // Goes by how the number is written: 3 passes, 3.0 is refused.
    if (!v.is_number_integer()) fail(at, "must be a whole number, got " + shown(v));
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // The parser stores non-negative whole numbers as unsigned, and these are compared as
    // unsigned. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range test.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(hi)
                               : (v.get<int64_t>() < lo || v.get<int64_t>() > hi))
        fail(at, "out of range, got " + shown(v));
    return static_cast<int32_t>(v.get<int64_t>());
}

void DataReader::at_most(const json& rec, const std::string& where, const char* field, double hi) const {
    // The limit itself is allowed. Call this after number() or integer() on the same field: on a
    // value that is not a number, get() throws the JSON library's error, without the file name and
    // place.
    if (rec.at(field).get<double>() > hi) {
        // A stream writes a limit of 100 as "100"; std::to_string would write "100.000000".
        std::ostringstream limit;
        limit << hi;
        fail(where + "." + field, "must be at most " + limit.str() + ", got " + shown(rec.at(field)));
    }
}

void DataReader::at_least(const json& rec, const std::string& where, const char* field, double lo) const {
    // The mirror of at_most(), with the same precondition; a value equal to `lo` passes.
    if (rec.at(field).get<double>() < lo) {
        std::ostringstream limit;
        limit << lo;
        fail(where + "." + field, "must be at least " + limit.str() + ", got " + shown(rec.at(field)));
    }
}

bool DataReader::boolean(const json& rec, const std::string& where, const char* field) const {
    const json& v = rec.at(field);
    // There is no conversion from numbers or text: 0, 1 and "true" are all refused.
    if (!v.is_boolean()) fail(where + "." + field, "must be true or false, got " + shown(v));
    return v.get<bool>();
}

}  // namespace rimguard
