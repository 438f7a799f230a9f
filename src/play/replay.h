// Recordings of play and their replay. A recording holds the seed, the game mode, the profile the
// play started from, a digest of the authored data, every input with the frame that delivered it
// and the digest of the final battle state; a replay plays it back headless to the same frame and
// compares the digests. The format is text, one item a line:
//
//   rimguard-recording 1
//   seed 7 | mode 100 | data 5f0c.. | profile KEY VALUE
//   tap FRAME X Y | back FRAME | scene FRAME NAME
//   set FRAME profile KEY VALUE | set FRAME state FIELD VALUE   (what a script wrote)
//   end FRAME | digest HEX
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"

namespace engine {
class Engine;
}

namespace app {

struct RecordedInput {
    uint64_t frame = 0;  // the frame that delivers it
    enum class Kind { Tap, Back, Scene, Set } kind = Kind::Tap;
    float x = 0, y = 0;  // logical screen pixels
    std::string scene;   // Scene: a scene loaded by the program itself (the autoplay, a script);
                         // Set: "profile KEY VALUE" or "state FIELD VALUE" written by a script
};

struct Recording {
    uint32_t seed = 1;
    int mode = 0;
    std::string data;  // digest of the authored data files
    std::vector<std::pair<std::string, int>> profile;
    std::vector<RecordedInput> inputs;
    uint64_t end_frame = 0;
    std::string digest;
};

// Listens to the engine's input from now on; the start profile and mode are read at once.
class Recorder {
  public:
    Recorder(engine::Engine& e, uint32_t seed);
    ~Recorder();
    void scene_loaded(const std::string& name);  // before the frame that runs the new scene
    // A script's command as ScriptRunner::on_command reports it.
    void script_command(const std::string& command);
    // Writes the file with the final digest; false with a message on stderr when it cannot.
    bool finish(const std::string& path);
    const Recording& recording() const { return rec_; }

  private:
    engine::Engine& engine_;
    Recording rec_;
};

// The digest of the final state: the frame, the scene, the profile and, in a battle, its state.
std::string state_digest(engine::Engine& e);
// The digest of the authored data files (rounds, towers, levels).
std::string data_digest();

bool save_recording(const Recording& r, const std::string& path, std::string& error);
bool load_recording(const std::string& path, Recording& r, std::string& error);

// `rimguard --replay FILE`: plays it back headless, prints the digest and whether it matches;
// 0 when it does, 3 when it does not, 1 when the file cannot be used.
int run_replay(const Options& o, std::ostream& out);

}  // namespace app
