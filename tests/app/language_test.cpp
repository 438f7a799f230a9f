// The game in both languages, as the built program plays it: every headless script gives the same
// states, profile values and visibility in English as in Korean (only the labels' texts differ,
// and an English one holds no Korean), the settings popup's language button switches the lobby at
// once and keeps the choice in the settings file, and --language and the settings file choose it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/hangul.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;
using rimguard::tests::printed_values;
using rimguard::tests::quoted;
using V = std::vector<std::string>;

using rimguard::tests::has_hangul;

namespace {

struct TempDir {
    fs::path path =
        fs::temp_directory_path() / ("rimguard-language-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Language, every_script_plays_the_same_in_english_with_english_labels) {
    std::vector<fs::path> scripts;
    for (const auto& e : fs::directory_iterator(RIMGUARD_SCRIPT_DIR))
        if (e.path().extension() == ".txt" &&
            e.path().filename() != "lobby_language.txt")  // it switches itself
            scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_GT(scripts.size(), 20u);
    for (const fs::path& script : scripts) {
        const auto ko = rimguard::tests::run_headless_script(script.string());
        const auto en = rimguard::tests::run_headless_script(script.string(), "",
                                                             rimguard::tests::Stderr::Drop, "--language en");
        const std::string name = script.filename().string();
        EXPECT_EQ(ko.status, en.status) << name;
        ASSERT_EQ(ko.lines.size(), en.lines.size()) << name;
        for (size_t i = 0; i < ko.lines.size(); ++i) {
            if (ko.lines[i].rfind("label ", 0) == 0) {
                EXPECT_EQ(ko.lines[i].substr(0, ko.lines[i].find(" = ")),
                          en.lines[i].substr(0, en.lines[i].find(" = ")));
                EXPECT_FALSE(has_hangul(en.lines[i])) << name << ": " << en.lines[i];
            } else {
                EXPECT_EQ(ko.lines[i], en.lines[i]) << name;
            }
        }
    }
}

TEST(Language, the_language_button_switches_the_lobby_at_once_and_the_settings_file_keeps_it) {
    TempDir dir;
    const fs::path settings = dir.path / "settings.json", profile = dir.path / "p.db";
    const auto run = rimguard::tests::run_headless_script(
        rimguard::tests::script_in_dir("lobby_language.txt"), profile.string(), rimguard::tests::Stderr::Drop,
        "--settings " + quoted(settings.string()));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(printed_values(run.lines, "label BUTTON_SETTING/LABEL"), (V{"설정", "Settings"}));
    EXPECT_EQ(printed_values(run.lines, "label POPUP_SETTING/LABEL_LANGUAGE"),
              (V{"언어 (Language): 한국어", "Language: English", "언어 (Language): 한국어"}));
    EXPECT_EQ(printed_values(run.lines, "visible POPUP_SETTING"), V{"true"});
    EXPECT_EQ(printed_values(run.lines, "visible RESULT_TUTORIAL"), V{"false"});
    EXPECT_EQ(printed_values(run.lines, "label POPUP_SETTING/LABEL_MUTE"), V{"Sound ON"});
    EXPECT_EQ(printed_values(run.lines, "label 3_UNRANKD/LABEL_MODE"), (V{"UNRANKED", "언랭크드"}));
    EXPECT_EQ(printed_values(run.lines, "label LABEL_TICKET"), V{"7"});
    EXPECT_EQ(printed_values(run.lines, "profile USER_TICKET"), V{"7"});
    EXPECT_EQ(printed_values(run.lines, "profile USER_TUTORIAL"), V{"1"});
    EXPECT_NE(read_file(settings).find("\"language\": \"ko\""), std::string::npos) << read_file(settings);

    // The file's choice holds at the next start, and --language overrides it.
    std::ofstream(settings) << R"({"language": "en", "network": "off"})";
    std::ofstream(dir.path / "look.txt") << "scene 2_MAIN\nprint label BUTTON_SETTING/LABEL\n";
    const std::string look = (dir.path / "look.txt").string();
    const std::string with_file = "--settings " + quoted(settings.string());
    EXPECT_EQ(
        rimguard::tests::run_headless_script(look, profile.string(), rimguard::tests::Stderr::Drop, with_file)
            .out,
        "label BUTTON_SETTING/LABEL = Settings\n");
    EXPECT_EQ(rimguard::tests::run_headless_script(look, profile.string(), rimguard::tests::Stderr::Drop,
                                                   with_file + " --language ko")
                  .out,
              "label BUTTON_SETTING/LABEL = 설정\n");
    // A language without a catalogue: told on stderr, the game runs in Korean.
    const auto unknown = rimguard::tests::run_headless_script(look, profile.string(),
                                                              rimguard::tests::Stderr::Keep, "--language xx");
    EXPECT_EQ(unknown.out, "label BUTTON_SETTING/LABEL = 설정\n");
    EXPECT_NE(unknown.err.find("'xx'"), std::string::npos) << unknown.err;
}
