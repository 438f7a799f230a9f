// Text forms of field values and the lookup of "MANAGER.FIELD[i]".
#include "engine/reflect.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

// Turns field values into text and back, and finds the field that an expression names. get() and
// set() both go through locate(), which splits the expression, checks it against the registered
// fields and resolves the live owner; the field's accessor then does the reading or writing, for
// plain members through format_value() and parse_value(). Failures in the lookup come back as
// false with a message in error. Text that does not parse leaves its target as it was.
std::string format_float(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // Seven significant digits: 0.1f gives "0.1" and 12345678 gives "1.234568e+07".
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}
std::string format_value(int v) {
    return std::to_string(v);
}
std::string format_value(float v) {
    return format_float(v);
}
std::string format_value(bool v) {
    return v ? "true" : "false";
}
std::string format_value(const std::string& v) {
    return v;
}

bool parse_value(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // refuse a good number. The explicit 32-bit limits matter where long is wider than int.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}
bool parse_value(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // An overflow such as "1e50" comes back infinite and is refused here, as are the "NaN" and
    // "Infinity" that format_float() writes.
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}
bool parse_value(const std::string& s, bool& out) {
    if (s == "true" || s == "True" || s == "1") return out = true, true;
    if (s == "false" || s == "False" || s == "0") return out = false, true;
    return false;
}
bool parse_value(const std::string& s, std::string& out) {
    out = s;
    return true;
}

bool StateRegistry::locate(const std::string& expr, const Field*& field, Component*& owner, int& index,
                           std::string& error) const {
    // Only the first dot splits off the manager: "M.ROWS[2].FIELD" leaves "ROWS[2].FIELD", which
    // becomes index 2 and the name "ROWS.FIELD".
    size_t dot = expr.find('.');
    if (dot == std::string::npos) return error = "expected MANAGER.FIELD, got '" + expr + "'", false;
    std::string mname = expr.substr(0, dot), fname = expr.substr(dot + 1);
    // -1 means no index was given; a written negative index is refused below, so the two cannot be
    // confused.
    index = -1;
    if (size_t br = fname.find('['); br != std::string::npos) {
        // A record's field, "ROWS[i].FIELD", is registered as "ROWS.FIELD".
        const size_t close = fname.find(']', br);
        if (close == std::string::npos) return error = "bad index in '" + expr + "'", false;
        const std::string rest = fname.substr(close + 1);
        if (!rest.empty() && (rest[0] != '.' || rest.size() == 1))
            return error = "bad index in '" + expr + "'", false;
        std::string num = fname.substr(br + 1, close - br - 1);
        if (!parse_value(num, index) || index < 0) return error = "bad index in '" + expr + "'", false;
        fname = fname.substr(0, br) + rest;
    }
    auto m = managers_.find(mname);
    if (m == managers_.end()) return error = "unknown manager " + mname, false;
    auto f = m->second.fields.find(fname);
    if (f == m->second.fields.end()) return error = "unknown field " + mname + "." + fname, false;
    field = &f->second;
    if (field->length >= 0 && index < 0) return error = mname + "." + fname + " is an array: give [i]", false;
    if (field->length < 0 && index >= 0) return error = mname + "." + fname + " is not an array", false;
    // Accessors made by field() index the array unchecked, so the bound has to hold before they
    // run.
    if (field->length >= 0 && index >= field->length)
        return error = "index " + std::to_string(index) + " out of range for " + mname + "." + fname, false;
    // Resolved last, so a misspelt name or bad index is reported even when no scene holds the
    // manager.
    owner = m->second.resolve();
    if (!owner) return error = "no " + mname + " in the loaded scene", false;
    return true;
}

bool StateRegistry::get(const std::string& expr, std::string& out, std::string& error) const {
    const Field* f = nullptr;
    Component* owner = nullptr;
    int index = -1;
    if (!locate(expr, f, owner, index, error)) return false;
    out = f->get(*owner, index < 0 ? 0 : index);
    return true;
}

bool StateRegistry::set(const std::string& expr, const std::string& value, std::string& error) const {
    const Field* f = nullptr;
    Component* owner = nullptr;
    int index = -1;
    if (!locate(expr, f, owner, index, error)) return false;
    // Empty when custom() was given no setter, which makes the field read-only.
    if (!f->set) return error = expr + " cannot be set", false;
    if (!f->set(*owner, index < 0 ? 0 : index, value))
        return error = "bad value '" + value + "' for " + expr, false;
    return true;
}

StateRegistry& state_registry() {
    static StateRegistry registry;
    return registry;
}

}  // namespace engine
