// The data folder lookup: override, environment, then the build's source data folder.
#include "core/data_dir.h"

#include <cstdlib>

#ifndef RIMGUARD_DATA_DIR
// Used when the build defines no folder. The path is relative, so it depends on the working
// directory.
#define RIMGUARD_DATA_DIR "data"
#endif

namespace rimguard {
namespace {
std::string& override_dir() {
    thread_local std::string dir;  // of this thread's game
    return dir;
}
std::string without_trailing_slash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}
}  // namespace

std::string data_dir() {
    if (!override_dir().empty()) return override_dir();
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("RIMGUARD_DATA_DIR"); env && *env) return without_trailing_slash(env);
    return without_trailing_slash(RIMGUARD_DATA_DIR);
}

void set_data_dir(const std::string& path) {
    override_dir() = path.empty() ? path : without_trailing_slash(path);
}

std::string data_path(const std::string& file_name) {
    return data_dir() + "/" + file_name;
}

}  // namespace rimguard
