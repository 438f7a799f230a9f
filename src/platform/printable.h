// Text from outside the program (a foreign profile, a data file) made safe for a terminal or a
// log: control characters, DEL and bytes that are not UTF-8 are written as \xNN, a backslash as
// \\, and anything longer than `max_bytes` is cut with "...". Well-formed UTF-8 (Korean) stays.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::string printable(std::string_view text, size_t max_bytes = 200);

}  // namespace platform
