/*
 * Boils the tree under the folder down to one text of paths, sizes and write times, and compares
 * it with the text kept from the previous call.
 */
#include "app/profile_watch.h"

#include <filesystem>
#include <set>

namespace app {

bool ProfileWatch::changed() {
    namespace fs = std::filesystem;
    std::set<std::string> entries;  // in name order, whatever order the folder lists them in
    std::error_code ec;
    // A folder that is missing or cannot be read sets ec instead of throwing, and the walk ends
    // with the entries gathered so far.
    for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        const auto when =
            static_cast<long long>(fs::last_write_time(it->path(), e).time_since_epoch().count());
        const auto size =
            static_cast<unsigned long long>(it->is_regular_file(e) ? fs::file_size(it->path(), e) : 0);
        entries.insert(it->path().string() + '\n' + std::to_string(size) + '\n' + std::to_string(when));
    }
    std::string now;
    for (const std::string& entry : entries) now += entry + '\n';
    if (now == seen_) return false;
    seen_ = std::move(now);
    return true;
}

}  // namespace app
