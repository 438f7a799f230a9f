// Command-line options of the program: window or headless, the script, the seed, the profile file,
// screenshots.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string script;      // input script to play
    uint32_t seed = 1;       // random seed of the battle rules
    std::string profile;     // profile store file; empty: the user's data folder
    std::string screenshot;  // PNG to write after the script and `frames` more frames
    int frames = 0;
    std::string data_dir;    // authored data; empty: the built-in folder
    std::string asset_dir;   // sprites; empty: the built-in folder
    long fuzz = 0;           // random actions to play (tap fuzzing); 0: none
    bool help = false;
};

// False with a message for an unknown or incomplete option.
bool parse_options(int argc, char** argv, Options& out, std::string& error);
const char* usage_text();

}  // namespace app
