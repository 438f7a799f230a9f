// The shared data-file reading and field checks of data_file.h.
#include "core/data_file.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace rimguard {

std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error(path + ": cannot be read");
    return text.str();
}

void DataReader::fail(const std::string& where, const std::string& what) const {
    throw std::runtime_error(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
}

std::string DataReader::shown(const json& v) {
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

DataReader::json DataReader::parse(const std::string& text) const {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        fail("", std::string("not valid JSON: ") + e.what());
    }
}

const DataReader::json& DataReader::array_of(const json& root, const char* name, int32_t count,
                                             const char* noun) const {
    auto it = root.find(name);
    if (it == root.end()) fail("", std::string("missing the array \"") + name + "\"");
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
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        fail(at, "out of range, got " + shown(v));
    return static_cast<float>(d);
}

float DataReader::positive(const json& rec, const std::string& where, const char* field) const {
    float f = number(rec, where, field);
    const json& v = rec.at(field);
    // Tested on the value as written, so a tiny positive number is not refused for its float.
    if (!(v.get<double>() > 0)) fail(where + "." + field, "must be above 0, got " + shown(v));
    return f;
}

int32_t DataReader::integer(const json& rec, const std::string& where, const char* field) const {
    const json& v = rec.at(field);
    std::string at = where + "." + field;
    if (!v.is_number_integer()) fail(at, "must be a whole number, got " + shown(v));
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(hi)
                               : (v.get<int64_t>() < lo || v.get<int64_t>() > hi))
        fail(at, "out of range, got " + shown(v));
    return static_cast<int32_t>(v.get<int64_t>());
}

bool DataReader::boolean(const json& rec, const std::string& where, const char* field) const {
    const json& v = rec.at(field);
    if (!v.is_boolean()) fail(where + "." + field, "must be true or false, got " + shown(v));
    return v.get<bool>();
}

}  // namespace rimguard
