// Every test, and every run of the program a test starts, sees a settings folder of its own that
// holds no file: no player's own settings (network, cloud address, store page) reach a test.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const bool settings_isolated = [] {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rimguard-test-config-" + std::to_string(::getpid()));
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    return true;
}();

}  // namespace
