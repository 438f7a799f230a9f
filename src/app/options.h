// Command-line options of the program: window or headless, the script, the seed, the profile file,
// screenshots.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string script;      // input script to play
    uint32_t seed = 1;       // random seed of the battle rules; the played game's comes from the system
    std::string profile;     // profile store file; empty: the user's data folder
    std::string settings;    // settings file; empty: the user's config folder
    std::string language;    // --language ko|en|auto; empty: the settings file's (Korean in scripted runs)
    std::string screenshot;  // PNG to write after the script and `frames` more frames
    int frames = 0;
    bool render_bench = false;  // play the script unpaced, then time `frames` drawn frames
    bool fps = false;           // the frame-time overlay on
    bool whole_frames =
        false;  // --whole-frames: draw every frame whole (to compare with drawing the changes)
    int window_w = 0, window_h = 0;  // --window WxH: the window's size in pixels; 0: the default
    std::string data_dir;            // authored data; empty: the built-in folder
    std::string asset_dir;           // sprites; empty: the built-in folder
    long fuzz = 0;                   // random actions to play (tap fuzzing); 0: none
    bool help = false;
    bool version = false;         // print the version and stop
    bool tables = false;          // print the game's mode and rarity tables as JSON and stop
    bool memory_profile = false;  // the profile lives in memory only (autoplay, replays)

    // --autoplay: battles played by the plain player
    bool autoplay = false;
    std::string mode = "UNRANKED";  // game mode by name or value
    uint32_t seed_from = 1, seed_to = 1;
    int speed = 1;                 // the speed button's factor the player sets
    int jobs = 0;                  // battles at once, a thread each; 0: one a core
    std::string report;            // report files (FILE.md and FILE.json)
    int campaign = 0;              // battles in a row on one profile
    int step_back = 5;             // a campaign's player steps back after this many losses (0: never)
    std::string player = "plain";  // --player plain|novice|careless: who plays (autoplay.h)
    // recordings
    std::string record;  // write the seed, mode, start profile, every input and the final digest
    std::string replay;  // play a recording back headless and compare the digests
};

// False with a message for an unknown or incomplete option.
bool parse_options(int argc, char** argv, Options& out, std::string& error);
// A run that follows a script or plays by itself (headless, a screenshot, a benchmark, the fuzz):
// off the player's settings, profile and cloud unless its command line names them.
bool scripted_run(const Options& o);
// A run that reads no settings file unless given --settings: a scripted run, a replay, which
// plays as recorded whatever this machine's settings say, or the autoplay, whose battles and
// campaigns must not reach the player's cloud.
bool own_settings_only(const Options& o);
// The game a player plays in its window (no script, no autoplay, no replay).
bool played_game(const Options& o);
const char* usage_text();

}  // namespace app
