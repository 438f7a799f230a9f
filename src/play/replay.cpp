// Recordings and replays (replay.h).
#include "play/replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/program.h"
#include "combat/mng_monster.h"
#include "combat/mng_tower.h"
#include "core/data_dir.h"
#include "core/mng_data.h"
#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "engine/engine.h"
#include "platform/profile_store.h"
#include "play/runner.h"
#include "upgrades/tower_upgrade.h"

namespace app {

namespace {

// FNV-1a, 64 bits: enough to tell two end states apart, and the same on every machine.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const std::string& s) {
        // The arithmetic is unsigned and wraps at 64 bits. Reading the text as unsigned char gives
        // bytes above 127 the same value whether or not plain char is signed.
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        // The line end closes the item: without it "ab" then "c" would hash like "a" then "bc".
        h = (h ^ '\n') * 1099511628211ull;
    }
    std::string hex() const {
        // Sixteen hex digits and the closing zero; leading zeros are kept, so the text has a fixed
        // length.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
        return buf;
    }
};

// The count is of significant digits, not decimals. The float nearest 0.1 comes out as "0.1" with
// seven, so tiny differences beyond that do not reach the digest. save_recording() asks for nine,
// enough to bring a float back exactly.
std::string num(double v, int digits = 7) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

}  // namespace

// Hashes a fixed sequence of text items. Their order, labels and number of digits are all part of
// the result, so a change to any of them makes existing recordings end with a different digest on
// replay.
std::string state_digest(engine::Engine& e) {
    Fnv f;
    f.add("frame " + std::to_string(e.frame_index()));
    f.add("scene " + e.scene_name());
    for (std::string_view k : rimguard::profile_key_catalogue)
        f.add(std::string(k) + " " + std::to_string(platform::profile().get_int(std::string(k))));
    // H() is asked for only in the battle scene; in other scenes the digest ends with the profile.
    rimguard::MNG_OBJECT* o = e.scene_name() == "3_GAME" ? rimguard::MNG_OBJECT::H() : nullptr;
    if (o) {
        f.add("round " + std::to_string(o->_ROUND) + " gold " + std::to_string(o->_MONEY) + " gains " +
              std::to_string(o->_EXP) + " " + std::to_string(o->_TICKET) + " " + std::to_string(o->_DIAMOND) +
              " fever " + std::to_string(o->_FEVER_COUNT) + " kill " + num(o->_CURRENT_KILL));
        for (int r = 0; r < rimguard::rarity_count; ++r)
            for (int32_t c : o->tower_counts(r)) f.add(std::to_string(c));
        for (bool open : o->EQUIP) f.add(open ? "open" : "locked");
        if (rimguard::MNG_TOWER* t = rimguard::MNG_TOWER::H()) {
            f.add("hp " + num(t->_HP) + " / " + num(t->_HP_MAX));
            // Slots go in by index, so the same towers in other slots give another digest.
            for (size_t i = 0; i < t->EQUIP_TOWER.size(); ++i)
                f.add(t->EQUIP_TOWER[i] + " " + num(t->COOL_TIME[i]));
        }
        if (rimguard::TOWER_UPGRADE* u = rimguard::TOWER_UPGRADE::H())
            for (int32_t level : {u->_UPGRADE_NORMAL, u->_UPGRADE_MAGIC, u->_UPGRADE_RARE, u->_UPGRADE_UNIQUE,
                                  u->_UPGRADE_EPIC, u->_UPGRADE_HP_MAX, u->_UPGRADE_HP_REGEN})
                f.add(std::to_string(level));
        // Monsters hang two levels down: a child of PARENT_MONSTER is a pivot, and the pivot's
        // first child carries the MNG_MONSTER. A pivot without such a child adds nothing. The
        // order of the children counts too.
        if (engine::Node* monsters = o->PARENT_MONSTER.get())
            for (size_t i = 0; i < monsters->child_count(); ++i) {
                engine::Node* pivot = monsters->child(i);
                engine::Node* body = pivot->child_count() ? pivot->child(0) : nullptr;
                if (auto* m = body ? body->get<rimguard::MNG_MONSTER>() : nullptr)
                    f.add(body->name() + " " + num(m->_HP) + " " + num(pivot->local_rotation.z));
            }
    }
    return f.hex();
}

std::string data_digest() {
    Fnv f;
    for (const char* name : {"rounds.json", "towers.json", "levels.json"}) {
        // Binary mode keeps the bytes as they are, with no translation of line ends. A file that
        // cannot be opened raises no error here: it adds its name and an empty text.
        std::ifstream in(rimguard::data_path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // With the names in the hash, two files that swapped their contents still change the
        // digest.
        f.add(name);
        f.add(ss.str());
    }
    return f.hex();
}

// [SECTION] the recorder

Recorder::Recorder(engine::Engine& e, uint32_t seed) : engine_(e) {
    // The start state is copied here, so the Recorder has to exist before the first frame or
    // script write that the replay is to repeat. The seed is only noted, not applied to the
    // engine.
    rec_.seed = seed;
    rec_.data = data_digest();
    if (rimguard::MNG_DATA* d = rimguard::MNG_DATA::H()) rec_.mode = d->_GAME_MODE;
    for (std::string_view k : rimguard::profile_key_catalogue) {
        std::string key(k);
        // Keys that are not stored are left out, so the replay does not write them either.
        if (platform::profile().has_key(key))
            rec_.profile.emplace_back(key, platform::profile().get_int(key));
    }
    // The lambda holds this, so the Recorder must stay at the same address for as long as it
    // listens.
    engine_.input_observer = [this](const engine::Engine::InputEvent& ev) {
        RecordedInput in;
        in.frame = ev.frame;
        in.kind = ev.back ? RecordedInput::Kind::Back : RecordedInput::Kind::Tap;
        in.x = ev.at.x;
        in.y = ev.at.y;
        rec_.inputs.push_back(in);
    };
}

Recorder::~Recorder() {
    // Without this the engine would call into a destroyed Recorder at the next input. The engine
    // therefore has to outlive the Recorder.
    engine_.input_observer = nullptr;
}

void Recorder::scene_loaded(const std::string& name) {
    RecordedInput in;
    // The load happens between two frames and belongs to the coming one. With frame_index() at 41
    // it is noted for frame 42, and run_replay() carries it out just before it runs frame 42.
    in.frame = engine_.frame_index() + 1;
    in.kind = RecordedInput::Kind::Scene;
    in.scene = name;
    rec_.inputs.push_back(in);
}

void Recorder::script_command(const std::string& command) {
    // The runner reports a load as "scene NAME", and dropping six characters leaves the name.
    // Other commands are kept whole as the text of a Set.
    if (command.rfind("scene ", 0) == 0) return scene_loaded(command.substr(6));
    RecordedInput in;
    in.frame = engine_.frame_index() + 1;
    in.kind = RecordedInput::Kind::Set;
    in.scene = command;
    rec_.inputs.push_back(in);
}

bool Recorder::finish(const std::string& path) {
    // The end frame and the digest are taken at this moment, so the call belongs after the last
    // frame and before anything else touches the battle or the profile.
    rec_.end_frame = engine_.frame_index();
    rec_.digest = state_digest(engine_);
    std::string error;
    if (!save_recording(rec_, path, error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        return false;
    }
    std::fprintf(stdout, "recorded %zu inputs to %s, digest %s\n", rec_.inputs.size(), path.c_str(),
                 rec_.digest.c_str());
    return true;
}

// [SECTION] the file

bool save_recording(const Recording& r, const std::string& path, std::string& error) {
    std::ofstream out(path);
    if (!out) return error = "cannot write the recording " + path, false;
    // load_recording() compares this line as a whole, so a new format number has to be changed in
    // both places.
    out << "rimguard-recording 1\n";
    out << "seed " << r.seed << "\nmode " << r.mode << "\ndata " << r.data << "\n";
    for (const auto& [key, value] : r.profile) out << "profile " << key << " " << value << "\n";
    for (const RecordedInput& in : r.inputs) {
        switch (in.kind) {
            case RecordedInput::Kind::Tap:
                out << "tap " << in.frame << " " << num(in.x, 9) << " " << num(in.y, 9)
                    << "\n";  // exact floats
                break;
            case RecordedInput::Kind::Back:
                out << "back " << in.frame << "\n";
                break;
            case RecordedInput::Kind::Scene:
                out << "scene " << in.frame << " " << in.scene << "\n";
                break;
            case RecordedInput::Kind::Set:
                out << "set " << in.frame << " " << in.scene << "\n";
                break;
        }
    }
    out << "end " << r.end_frame << "\ndigest " << r.digest << "\n";
    // Buffered text may fail to reach the disk only now; flushing before the test lets that be
    // reported instead of a success.
    out.flush();
    if (!out) return error = "cannot write the recording " + path, false;
    return true;
}

// Reads the file line by line, choosing by the first word, and stops at the first bad line. r is
// filled on the way, so after a false it may hold a part of the recording.
bool load_recording(const std::string& path, Recording& r, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = "cannot read the recording " + path, false;
    std::string line;
    size_t line_no = 0;
    auto bad = [&](const std::string& why) {
        error = path + ":" + std::to_string(line_no) + ": " + why;
        return false;
    };
    if (!std::getline(in, line) || line != "rimguard-recording 1")
        return ++line_no, bad("not a Rimguard recording");
    ++line_no;
    bool ended = false;
    uint64_t last_frame = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (line.empty()) continue;
        std::istringstream w(line);
        std::string kind;
        w >> kind;
        RecordedInput input;
        if (kind == "seed") {
            w >> r.seed;
        } else if (kind == "mode") {
            w >> r.mode;
        } else if (kind == "data") {
            w >> r.data;
        } else if (kind == "profile") {
            std::string key;
            int value = 0;
            w >> key >> value;
            // run_replay() writes these pairs straight into the profile, so a key outside the
            // catalogue is refused here.
            if (w.fail() ||
                std::find(rimguard::profile_key_catalogue.begin(), rimguard::profile_key_catalogue.end(),
                          key) == rimguard::profile_key_catalogue.end())
                return bad("not a profile key: " + line);
            r.profile.emplace_back(key, value);
            // This kind has done its own checks and is not an input, so it skips the common tests
            // below.
            continue;
        } else if (kind == "tap") {
            input.kind = RecordedInput::Kind::Tap;
            w >> input.frame >> input.x >> input.y;
        } else if (kind == "back") {
            input.kind = RecordedInput::Kind::Back;
            w >> input.frame;
        } else if (kind == "scene") {
            input.kind = RecordedInput::Kind::Scene;
            w >> input.frame >> input.scene;
        } else if (kind == "set") {
            input.kind = RecordedInput::Kind::Set;
            std::string what, name, value;
            w >> input.frame >> what >> name >> value;
            // A line with too few words is left to the common test below, which calls it
            // malformed; only a complete line can be an unknown set.
            if (!w.fail() && what != "profile" && what != "state") return bad("unknown set: " + line);
            // Joined again with single blanks, in the form that execute() takes after "set ".
            input.scene = what + " " + name + " " + value;
        } else if (kind == "end") {
            w >> r.end_frame;
            ended = true;
        } else if (kind == "digest") {
            w >> r.digest;
        } else {
            return bad("unknown line: " + line);
        }
        // Catches a missing or unreadable value of the kinds above. Reading the last word up to
        // the end of the line sets only the end flag, which fail() does not report.
        if (w.fail()) return bad("malformed line: " + line);
        if (kind == "tap" || kind == "back" || kind == "scene" || kind == "set") {
            // Equal frames are allowed and keep their order in the file: 5, 5, 9 loads, 9, 5 does
            // not. run_replay() walks the list once with a single index and relies on this.
            if (input.frame < last_frame) return bad("inputs out of frame order");
            last_frame = input.frame;
            r.inputs.push_back(input);
        }
    }
    if (!ended) return bad("the recording has no end line");
    // The replay stops at end_frame, so a later input would not be delivered.
    if (last_frame > r.end_frame) return bad("an input comes after the end");
    return true;
}

// [SECTION] replay

int run_replay(const Options& o, std::ostream& out) {
    Recording r;
    std::string error;
    if (!load_recording(o.replay, r, error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        return 1;
    }
    Options po = o;
    // The seed of the recording replaces the one in the options, because the random draws have to
    // repeat.
    po.seed = r.seed;
    po.memory_profile = true;
    Program program(po);
    if (!program.init(error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        return 1;
    }
    const std::string data = data_digest();
    // Other data is noted but not refused; the digests compared at the end decide the result.
    if (data != r.data)
        out << "note: this recording was made with other data files (" << r.data << ", this build reads "
            << data << "); the replay may end elsewhere\n";
    // Written between init() and start(), so the recorded values are in place before start() runs.
    for (const auto& [key, value] : r.profile) platform::profile().set_int(key, value);
    program.start();
    engine::Engine& e = program.engine();
    // The mode is set before the first frame of the loop below, and skipped when there is no
    // MNG_DATA.
    if (rimguard::MNG_DATA* d = rimguard::MNG_DATA::H()) d->_GAME_MODE = r.mode;

    size_t next = 0;
    while (e.frame_index() < r.end_frame) {
        // Inputs for frame f are applied while frame_index() is still f - 1, which mirrors the
        // frame_index() + 1 that the Recorder notes for loads and script writes.
        const uint64_t f = e.frame_index() + 1;
        // Several inputs may share a frame; they are applied in file order before that frame runs.
        for (; next < r.inputs.size() && r.inputs[next].frame <= f; ++next) {
            const RecordedInput& in = r.inputs[next];
            if (in.kind == RecordedInput::Kind::Scene) {
                if (!e.has_scene(in.scene)) {
                    std::fprintf(stderr, "rimguard: %s: no scene named %s\n", o.replay.c_str(),
                                 in.scene.c_str());
                    return 1;
                }
                // No extra frame is run here, unlike in the runner's scene command: the call of
                // frame() below is the one that follows the load. A second one would shift the
                // later inputs.
                e.load_scene_now(in.scene);
            } else if (in.kind == RecordedInput::Kind::Set) {
                // A script's write, carried out as the runner does it, at the same moment.
                ScriptRunner writer(e, out);
                // The prefix gives, for example, "set profile KEY 5", the four words that
                // execute() expects, so the value passes the same checks as in a script.
                if (!writer.execute("set " + in.scene)) {
                    std::fprintf(stderr, "rimguard: %s: %s\n", o.replay.c_str(), writer.error().c_str());
                    return 1;
                }
            } else if (in.kind == RecordedInput::Kind::Back) {
                e.queue_back();
            } else {
                e.queue_tap({in.x, in.y});
            }
        }
        e.frame(kFrameSec);
    }
    const std::string digest = state_digest(e);
    const bool same = digest == r.digest;
    out << "replayed " << r.inputs.size() << " inputs over " << r.end_frame << " frames, digest " << digest
        << (same ? " (the same as recorded)" : " (recorded " + r.digest + ": the replay ended elsewhere)")
        << "\n";
    return same ? 0 : 3;
}

}  // namespace app
