// Named access to manager fields for the headless runner and tests: "MNG_OBJECT._MONEY",
// "MNG_TOWER.EQUIP_TOWER[3]". Each manager lists its fields once; values travel as text
// (integers in decimal, floats in the general format with 7 significant digits, booleans as
// true or false).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/node.h"

namespace engine {

std::string format_float(float v);
std::string format_value(int v);
std::string format_value(float v);
std::string format_value(bool v);
std::string format_value(const std::string& v);
bool parse_value(const std::string& s, int& out);
bool parse_value(const std::string& s, float& out);
bool parse_value(const std::string& s, bool& out);
bool parse_value(const std::string& s, std::string& out);

class StateRegistry {
  public:
    struct Field {
        int length = -1;  // -1: a single value; else an array of this length
        std::function<std::string(Component&, int)> get;
        std::function<bool(Component&, int, const std::string&)> set;  // false: bad value
    };
    struct Manager {
        std::function<Component*()> resolve;
        std::map<std::string, Field> fields;
    };

    template <class M>
    class Builder {
      public:
        explicit Builder(Manager& m) : m_(m) {}
        // A member of the manager or of one of its bases.
        template <class V, class C>
        Builder& field(const std::string& name, V C::*member) {
            static_assert(std::is_base_of_v<C, M>);
            Field f;
            if constexpr (is_array<V>::value) {
                f.length = static_cast<int>(std::size(V{}));
                f.get = [member](Component& c, int i) {
                    return format_value((static_cast<M&>(c).*member)[i]);
                };
                f.set = [member](Component& c, int i, const std::string& s) {
                    return parse_value(s, (static_cast<M&>(c).*member)[i]);
                };
            } else {
                f.get = [member](Component& c, int) { return format_value(static_cast<M&>(c).*member); };
                f.set = [member](Component& c, int, const std::string& s) {
                    return parse_value(s, static_cast<M&>(c).*member);
                };
            }
            m_.fields[name] = std::move(f);
            return *this;
        }
        // A field with its own accessors (length -1 for a single value).
        Builder& custom(const std::string& name, int length, std::function<std::string(M&, int)> get,
                        std::function<bool(M&, int, const std::string&)> set = {}) {
            Field f;
            f.length = length;
            f.get = [get](Component& c, int i) { return get(static_cast<M&>(c), i); };
            if (set)
                f.set = [set](Component& c, int i, const std::string& s) {
                    return set(static_cast<M&>(c), i, s);
                };
            m_.fields[name] = std::move(f);
            return *this;
        }

        // A value field reached through `place(manager, index)`, which returns a reference to it:
        // a row of a nested array, an entry of a table.
        template <class Place>
        Builder& reached(const std::string& name, int length, Place place) {
            return custom(
                name, length, [place](M& m, int i) { return format_value(place(m, i)); },
                [place](M& m, int i, const std::string& s) { return parse_value(s, place(m, i)); });
        }

      private:
        template <class X>
        struct is_array : std::false_type {};
        template <class X, size_t N>
        struct is_array<std::array<X, N>> : std::true_type {};
        Manager& m_;
    };

    template <class M>
    Builder<M> manager(const std::string& name) {
        Manager& m = managers_[name];
        m.resolve = [] { return static_cast<Component*>(M::H()); };
        return Builder<M>(m);
    }

    // "MANAGER.FIELD", "MANAGER.FIELD[i]" or, for an array of records, "MANAGER.ROWS[i].FIELD"
    // (registered as "ROWS.FIELD"). False with a message when it cannot be done.
    bool get(const std::string& expr, std::string& out, std::string& error) const;
    bool set(const std::string& expr, const std::string& value, std::string& error) const;
    bool knows(const std::string& manager) const { return managers_.count(manager) > 0; }

  private:
    bool locate(const std::string& expr, const Field*& field, Component*& owner, int& index,
                std::string& error) const;
    std::map<std::string, Manager> managers_;
};

// The program's one table of named fields.
StateRegistry& state_registry();

}  // namespace engine
