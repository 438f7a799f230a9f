// Finding the data and asset folders: what was given, then beside the executable, then built in.
#include "app/game_folders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef RIMGUARD_DATA_DIR
// Fallback for a build that defines no folder: a relative path, so it depends on the directory the
// program is started from.
#define RIMGUARD_DATA_DIR "data"
#endif
#ifndef RIMGUARD_ASSET_DIR
#define RIMGUARD_ASSET_DIR "assets"
#endif
#ifndef RIMGUARD_LOCALE_DIR
#define RIMGUARD_LOCALE_DIR "locale"
#endif

namespace fs = std::filesystem;

namespace app {
namespace {

// One row for each kind of folder, so that find() runs the same search and words its messages
// alike for both.
struct Kind {
    const char* what;     // "data"
    const char* marker;   // a file or folder the right folder holds
    const char* beside;   // relative to the executable's folder
    const char* options;  // how to name it, for the last message
};

constexpr Kind kData{"data", "towers.json", "../share/rimguard/data", "--data DIR or RIMGUARD_DATA_DIR"};
constexpr Kind kAssets{"asset", "sprites", "../share/rimguard/assets", "--assets DIR"};

// The error_code overloads do not throw on a path that cannot be examined; such a path simply
// counts as not holding the marker.
bool holds(const fs::path& dir, const char* marker) {
    std::error_code ec;
    return fs::is_directory(dir, ec) && fs::exists(dir / marker, ec);
}

// Why a folder was refused, for a message.
std::string why_not(const fs::path& dir, const char* marker) {
    // Goes from the broadest reason to the narrowest. It is asked after holds() has failed, which
    // leaves a missing marker for the last line.
    std::error_code ec;
    if (!fs::exists(dir, ec)) return "does not exist";
    if (!fs::is_directory(dir, ec)) return "is not a folder";
    return std::string("has no ") + marker;
}

// On return exactly one of path and error is filled. A named folder ends the search even when it
// is refused, so a mistyped option is reported instead of being hidden by a folder found
// elsewhere.
FolderFound find(const FolderSearch& s, const Kind& k) {
    FolderFound found;
    auto taken_as_given = [&](const std::string& dir, const std::string& by) {
        if (holds(dir, k.marker))
            found.path = dir;
        else
            found.error = std::string("the ") + k.what + " folder " + dir + " (given by " + by + ") " +
                          why_not(dir, k.marker);
        return found;
    };
    if (!s.given.empty()) return taken_as_given(s.given, s.given_by);
    // The quoted name is the environment variable; the macro of the same name is not expanded
    // inside a string literal.
    if (!s.env.empty()) return taken_as_given(s.env, "RIMGUARD_DATA_DIR");

    std::vector<fs::path> places;
    // Normalising is textual and needs no existing path: /usr/bin with ../share/rimguard/data
    // becomes /usr/share/rimguard/data, which also reads better in the message.
    if (!s.exe_dir.empty()) places.push_back((fs::path(s.exe_dir) / k.beside).lexically_normal());
    if (!s.built_in.empty()) places.push_back(fs::path(s.built_in).lexically_normal());
    std::string looked;
    for (const fs::path& p : places) {
        if (holds(p, k.marker)) {
            found.path = p.string();
            return found;
        }
        // Each refused place adds its path and reason, separated by commas, for the error below.
        looked += (looked.empty() ? "" : ", ") + p.string() + " (" + why_not(p, k.marker) + ")";
    }
    found.error = std::string("cannot find the game's ") + k.what + " folder; looked in " +
                  (looked.empty() ? std::string("no place") : looked) + "; name it with " + k.options;
    return found;
}

// Turns "data//" into "data" but keeps a lone "/". An empty string stays empty, which find() reads
// as not given.
std::string without_trailing_slash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

FolderFound find_data_folder(const FolderSearch& search) {
    return find(search, kData);
}
FolderFound find_asset_folder(const FolderSearch& search) {
    return find(search, kAssets);
}

std::string executable_dir() {
#ifdef __EMSCRIPTEN__
    return {};  // the browser build has no executable of its own (under node, /proc/self/exe is node)
#endif
    std::error_code ec;
    // If the link cannot be read the result is empty, and the callers then leave out the place
    // beside the executable.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

FolderSearch data_search(const std::string& given) {
    FolderSearch s;
    s.given = without_trailing_slash(given);
    s.given_by = "--data";
    // A variable that is set but empty counts as unset, so the search goes on to the other places.
    if (const char* env = std::getenv("RIMGUARD_DATA_DIR"); env && *env) s.env = without_trailing_slash(env);
    s.exe_dir = executable_dir();
    s.built_in = RIMGUARD_DATA_DIR;
    return s;
}

// Leaves env empty, since the environment variable names the data folder only.
FolderSearch asset_search(const std::string& given) {
    FolderSearch s;
    s.given = without_trailing_slash(given);
    s.given_by = "--assets";
    s.exe_dir = executable_dir();
    s.built_in = RIMGUARD_ASSET_DIR;
    return s;
}

std::vector<std::string> locale_folders() {
    std::vector<std::string> dirs;
    if (std::string exe = executable_dir(); !exe.empty())
        dirs.push_back((fs::path(exe) / "../share/locale").lexically_normal().string());
    // Added without a check and even when the executable is unknown, so the list is never empty.
    dirs.push_back(RIMGUARD_LOCALE_DIR);
    return dirs;
}

std::string window_asset_folder(const std::string& given) {
    const FolderFound found = find_asset_folder(asset_search(given));
    if (found.path.empty()) std::fprintf(stderr, "rimguard: %s\n", found.error.c_str());
    return found.path;
}

}  // namespace app
