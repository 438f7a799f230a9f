// Whether a text holds Korean (a Hangul syllable, U+AC00..U+D7A3: EA B0 80 .. ED 9E A3 in UTF-8):
// the tests of the translations look for texts left Korean.
#pragma once

#include <string>

namespace rimguard::tests {

inline bool has_hangul(const std::string& s) {
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0xEA && b <= 0xED && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) return true;
    }
    return false;
}

}  // namespace rimguard::tests
