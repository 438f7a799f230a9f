// The profile's values in memory, as both stores keep them: a key holds an int, a float or a
// text; reading it as another type yields the fallback. A key can also be present with a value of
// no readable type (a file written by hand): it counts for has_key and reads as the fallback.
#pragma once

#include <string>
#include <unordered_map>
#include <variant>

namespace platform {

class ProfileValues {
  public:
    using Value = std::variant<std::monostate, int, float, std::string>;

    bool has(const std::string& key) const { return values_.count(key) > 0; }
    template <class T>
    T get(const std::string& key, const T& fallback) const {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : fallback;
    }
    // The value under the key, null when there is none.
    const Value* find(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    void set(const std::string& key, Value value) { values_[key] = std::move(value); }
    void erase(const std::string& key) { values_.erase(key); }
    size_t size() const { return values_.size(); }

  private:
    std::unordered_map<std::string, Value> values_;
};

}  // namespace platform
