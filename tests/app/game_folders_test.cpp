// Finding the data and asset folders: what was given wins, then the installed layout beside the
// executable, then the built-in folder; a miss names every place looked at.
#include "app/game_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using app::FolderSearch;

namespace {

// A scratch tree: an installed prefix (bin/, share/rimguard/data and assets), a source tree with
// its own data and assets, and an empty folder.
struct Tree {
    fs::path root = fs::temp_directory_path() / ("rimguard-folders-" + std::to_string(::getpid()));
    fs::path bin = root / "prefix/bin";
    fs::path installed_data = root / "prefix/share/rimguard/data";
    fs::path installed_assets = root / "prefix/share/rimguard/assets";
    fs::path source_data = root / "src/data";
    fs::path source_assets = root / "src/assets";
    fs::path empty = root / "empty";
    Tree() {
        fs::remove_all(root);
        for (const fs::path& d : {bin, empty, installed_assets / "sprites", source_assets / "sprites"})
            fs::create_directories(d);
        for (const fs::path& d : {installed_data, source_data}) {
            fs::create_directories(d);
            std::ofstream(d / "towers.json") << "{}";
        }
    }
    ~Tree() { fs::remove_all(root); }
};

}  // namespace

TEST(GameFolders, the_data_folder_is_taken_in_order_given_then_environment_then_installed_then_built_in) {
    Tree t;
    struct Case {
        const char* name;
        std::string given, env, exe_dir, built_in;
        fs::path expected;
    };
    const Case cases[] = {
        {"given wins over all", t.source_data.string(), t.empty.string(), t.bin.string(), t.empty.string(),
         t.source_data},
        {"environment next", "", t.source_data.string(), t.bin.string(), t.empty.string(), t.source_data},
        {"installed beside the executable", "", "", t.bin.string(), t.source_data.string(), t.installed_data},
        {"built in when nothing is installed", "", "", t.empty.string(), t.source_data.string(),
         t.source_data},
        {"built in when the executable is unknown", "", "", "", t.source_data.string(), t.source_data},
    };
    for (const Case& c : cases) {
        FolderSearch s{c.given, "--data", c.env, c.exe_dir, c.built_in};
        app::FolderFound f = app::find_data_folder(s);
        EXPECT_EQ(f.path, c.expected.string()) << c.name << ": " << f.error;
    }
}

TEST(GameFolders, a_given_folder_that_does_not_hold_the_files_is_an_error_naming_it_and_how_it_was_given) {
    Tree t;
    // A wrong --data must not quietly fall back to another copy of the data.
    app::FolderFound f =
        app::find_data_folder({t.empty.string(), "--data", "", t.bin.string(), t.source_data.string()});
    EXPECT_EQ(f.path, "");
    EXPECT_EQ(f.error, "the data folder " + t.empty.string() + " (given by --data) has no towers.json");

    f = app::find_data_folder(
        {"", "--data", (t.root / "gone").string(), t.bin.string(), t.source_data.string()});
    EXPECT_EQ(f.error, "the data folder " + (t.root / "gone").string() +
                           " (given by RIMGUARD_DATA_DIR) does not exist");

    f = app::find_asset_folder({t.source_data.string() + "/towers.json", "--assets", "", "", ""});
    EXPECT_NE(f.error.find("(given by --assets) is not a folder"), std::string::npos) << f.error;
}

TEST(GameFolders, nothing_found_names_every_place_looked_in_and_how_to_give_one) {
    Tree t;
    fs::remove_all(t.root / "prefix/share");
    fs::remove_all(t.source_assets / "sprites");
    app::FolderFound f =
        app::find_asset_folder({"", "--assets", "", t.bin.string(), t.source_assets.string()});
    EXPECT_EQ(f.path, "");
    EXPECT_EQ(f.error, "cannot find the game's asset folder; looked in " + t.installed_assets.string() +
                           " (does not exist), " + t.source_assets.string() +
                           " (has no sprites); name it with --assets DIR");

    f = app::find_data_folder({"", "--data", "", "", ""});
    EXPECT_EQ(f.error,
              "cannot find the game's data folder; looked in no place; name it with --data DIR or "
              "RIMGUARD_DATA_DIR");
}

TEST(GameFolders, the_search_of_the_program_starts_beside_its_own_executable) {
    // The test program lives in the build folder; its installed-layout place is relative to it.
    const app::FolderSearch s = app::data_search("");
    EXPECT_EQ(s.exe_dir, fs::canonical("/proc/self/exe").parent_path().string());
    EXPECT_EQ(app::data_search("some/dir//").given, "some/dir");
}
