// Numbers as the player reads them: whole numbers with thousands separators, "1,234,567".
#pragma once

#include <string>

namespace rimguard {

// 1234567 as "1,234,567", -1500 as "-1,500".
inline std::string grouped(long long v) {
    std::string s = std::to_string(v < 0 ? -v : v);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
    return v < 0 ? "-" + s : s;
}

}  // namespace rimguard
