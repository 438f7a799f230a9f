// The path form of the cloud database: a record lives at segments joined by "/", each segment
// one to 128 letters, digits, "-" or "_" ("USER/3f2a.../USER_INFO"). The client and the server
// both use these checks, so no outside text (a player key, a JSON member name) can reach another
// record, a parent folder or a query.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr size_t kCloudSegmentMax = 128;
inline constexpr size_t kCloudDepthMax = 8;

inline bool is_cloud_segment(std::string_view s) {
    if (s.empty() || s.size() > kCloudSegmentMax) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

// Splits "A/B/C" into segments; false when any segment is not in the form or the depth is off.
inline bool split_cloud_path(std::string_view path, std::vector<std::string>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view seg =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!is_cloud_segment(seg)) return false;
        out.emplace_back(seg);
        if (out.size() > kCloudDepthMax) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace platform
