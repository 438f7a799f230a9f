// Numbers as the player reads them: whole numbers with thousands separators, "1,234,567". Every
// number a text's placeholder takes is written this way (platform/i18n.h).
#pragma once

#include <string>

namespace platform {

// 1234567 as "1,234,567", -1500 as "-1,500".
inline std::string grouped(long long v) {
    std::string s = std::to_string(v);
    const size_t digits_from = v < 0 ? 1 : 0;
    for (int i = static_cast<int>(s.size()) - 3; i > static_cast<int>(digits_from); i -= 3)
        s.insert(static_cast<size_t>(i), ",");
    return s;
}

}  // namespace platform
