// Does a RecordingStore's log hold exactly one write of the profile: one outermost batch that
// holds every set? Empty when it does, else what is wrong.
#pragma once

#include <string>
#include <vector>

namespace rimguard::tests {

inline std::string not_one_batch(const std::vector<std::string>& log) {
    int depth = 0, batches = 0, sets = 0;
    for (const std::string& entry : log) {
        if (entry == "begin") {
            if (depth++ == 0) ++batches;
        } else if (entry == "commit") {
            --depth;
        } else {
            ++sets;
            if (depth == 0) return "'" + entry + "' is written outside a batch";
        }
    }
    if (sets == 0) return "nothing is written";
    if (batches != 1) return std::to_string(batches) + " batches";
    return "";
}

}  // namespace rimguard::tests
