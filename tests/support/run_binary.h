// Runs the built programs (the game RIMGUARD_BINARY, headless on one script, or any program with
// its arguments) and hands back the exit status and what was printed; also reads the printed
// "what name = value" lines. Owns the temporary profile file of a headless run and removes it,
// with its -wal and -shm files, once the program has ended.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace rimguard::tests {

// Where the program's error output goes: dropped, mixed into `out`, or kept apart in `err`.
enum class Stderr { Drop, Merge, Keep };

struct BinaryRun {
    int status = -1;  // the wait status from pclose (0 for a clean exit)
    std::string out;
    std::string err;                 // only with Stderr::Keep
    std::vector<std::string> lines;  // `out` split into lines
};

// A script of tests/scripts by file name.
inline std::string script_in_dir(const std::string& name) {
    return std::string(RIMGUARD_SCRIPT_DIR) + "/" + name;
}

// A path or word quoted for the shell.
inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a built program with already quoted arguments and collects what it printed.
inline BinaryRun run_program(const std::string& binary, const std::string& args,
                             Stderr errors = Stderr::Drop) {
    namespace fs = std::filesystem;
    static int runs = 0;
    const fs::path err_file = fs::temp_directory_path() / ("rimguard-run-" + std::to_string(::getpid()) +
                                                           "-" + std::to_string(++runs) + ".err");
    std::string cmd = quoted(binary) + " " + args;
    switch (errors) {
        case Stderr::Drop:
            cmd += " 2>/dev/null";
            break;
        case Stderr::Merge:
            cmd += " 2>&1";
            break;
        case Stderr::Keep:
            cmd += " 2>" + quoted(err_file.string());
            break;
    }
    BinaryRun run;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        std::array<char, 512> buf{};
        while (fgets(buf.data(), buf.size(), p)) run.out += buf.data();
        run.status = ::pclose(p);
    }
    if (errors == Stderr::Keep) {
        std::ifstream e(err_file);
        run.err.assign(std::istreambuf_iterator<char>(e), {});
        fs::remove(err_file);
    }
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

// Runs the game (RIMGUARD_BINARY) as `--headless --script script_path --profile profile_path`,
// followed by `extra` (quoted arguments). Without a profile path the run gets a fresh temporary
// profile file that is removed afterwards; a given profile file is left in place.
inline BinaryRun run_headless_script(const std::string& script_path, const std::string& profile_path = "",
                                     Stderr errors = Stderr::Drop, const std::string& extra = "") {
    namespace fs = std::filesystem;
    const std::string tag = std::to_string(::getpid()) + "-" + fs::path(script_path).filename().string();
    fs::path profile = profile_path;
    if (profile_path.empty()) {
        profile = fs::temp_directory_path() / ("rimguard-run-" + tag + ".db");
        fs::remove(profile);
    }
    std::string args =
        "--headless --script " + quoted(script_path) + " --profile " + quoted(profile.string());
    if (!extra.empty()) args += " " + extra;
    BinaryRun run = run_program(RIMGUARD_BINARY, args, errors);
    if (profile_path.empty())
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(profile.string() + suffix);
    return run;
}

// The values printed for one field, in order: for "state MNG_OBJECT._ROUND" the line
// "state MNG_OBJECT._ROUND = 3" gives "3".
inline std::vector<std::string> printed_values(const std::vector<std::string>& lines,
                                               const std::string& what) {
    std::vector<std::string> out;
    const std::string head = what + " = ";
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) out.push_back(l.substr(head.size()));
    return out;
}

}  // namespace rimguard::tests
