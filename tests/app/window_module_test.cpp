// The window is a module the program loads when it opens one: a headless run needs none of the
// window's libraries, and a program whose module is missing says so instead of failing blindly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/run_binary.h"

namespace fs = std::filesystem;
using rimguard::tests::quoted;
using rimguard::tests::run_program;
using rimguard::tests::Stderr;

// Copies the built executable alone into an empty directory and examines the copy in three steps:
// its linked libraries, a headless script, and a screenshot that needs a window. Script, profile
// and picture stay in that directory, so one removal at the end clears everything.
TEST(WindowModule, a_copy_without_its_module_plays_headless_and_names_the_missing_module_for_a_window) {
    const fs::path dir = fs::temp_directory_path() / ("rimguard-window-" + std::to_string(::getpid()));
    // A process id can come round again, and copy_file without options fails when its target
    // already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path game = dir / "rimguard";
    fs::copy_file(RIMGUARD_BINARY, game);
    fs::permissions(game, fs::perms::owner_all);
    std::ofstream(dir / "one.txt") << "print state MNG_DATA._GAME_MODE\n";
    const std::string profile = " --profile " + quoted((dir / "p.db").string());

    // ldd lists indirect dependencies too, so these checks also catch a library pulled in through
    // another one. Libraries opened at run time do not appear.
    const auto libraries = run_program("ldd", quoted(game.string()));
    EXPECT_EQ(libraries.out.find("libSDL2"), std::string::npos) << libraries.out;
    EXPECT_EQ(libraries.out.find("libcurl"), std::string::npos) << libraries.out;

    const auto headless =
        run_program(game.string(), "--headless --script " + quoted((dir / "one.txt").string()) + profile);
    EXPECT_EQ(headless.status, 0);
    EXPECT_EQ(headless.out, "state MNG_DATA._GAME_MODE = 0\n");

    // Without --headless the program has to open its window. The error output is kept because the
    // message is looked for there.
    const auto window = run_program(
        game.string(), "--screenshot " + quoted((dir / "x.png").string()) + " --frames 1" + profile,
        Stderr::Keep);
    EXPECT_NE(window.status, 0);
    EXPECT_NE(window.err.find("rimguard-window.so was not found"), std::string::npos) << window.err;
    // The message has to give the full path beside the copied executable, not just the module's
    // name.
    EXPECT_NE(window.err.find((dir / "rimguard-window.so").string()), std::string::npos) << window.err;
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    fs::remove_all(dir);
}
