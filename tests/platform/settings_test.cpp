// The settings file: defaults when it is missing, its values by key, and a malformed file that
// gets a message, leaves the defaults in force and is never written.
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::load_settings;
using platform::parse_settings;

// A missing file leaves the message empty, so a caller can take a non-empty message as the sign of
// a bad file. An unknown key reads as "", the same as the default of store_page, so get() alone
// cannot tell the two apart.
TEST(Settings, a_missing_file_is_no_fault_and_every_key_reads_its_default) {
    auto loaded = load_settings("/nonexistent/rimguard/settings.json");
    EXPECT_EQ(loaded.message, "");
    EXPECT_EQ(loaded.settings.get("network"), "auto");
    EXPECT_EQ(loaded.settings.get("store_page"), "");
    EXPECT_EQ(loaded.settings.get("no_such_key"), "");
}

TEST(Settings, values_of_a_flat_object_are_read_by_key_as_text) {
    auto loaded = parse_settings(R"({"network": "off", "store_page": "https://example.org/rimguard",
                                     "retries": 3, "verbose": true, "unused": null})",
                                 "s.json");
    EXPECT_EQ(loaded.message, "");
    EXPECT_EQ(loaded.settings.get("network"), "off");
    EXPECT_EQ(loaded.settings.get("store_page"), "https://example.org/rimguard");
    // Values that are not strings come back as their text: the number 3 reads "3" and true reads
    // "true".
    EXPECT_EQ(loaded.settings.get("retries"), "3");
    EXPECT_EQ(loaded.settings.get("verbose"), "true");
    // A null counts as if the key were absent from the file.
    EXPECT_FALSE(loaded.settings.in_file("unused"));
}

TEST(Settings, a_malformed_file_gets_a_message_runs_on_defaults_and_is_left_as_it_was) {
    const fs::path file =
        fs::temp_directory_path() / ("rimguard-settings-" + std::to_string(::getpid()) + ".json");
    // In turn: an object never closed, an array at the top level, text that is no JSON, an empty
    // file, and a number beyond the range of a double.
    for (const char* text :
         {"{\"network\": \"off\"", "[\"network\", \"off\"]", "network=off", "", "{\"network\": 1e999}"}) {
        { std::ofstream(file) << text; }
        // The writing stream is closed by the end of its own block, so the text is flushed before
        // the load reads it.
        auto loaded = load_settings(file.string());
        EXPECT_NE(loaded.message.find(file.string()), std::string::npos) << text;
        EXPECT_EQ(loaded.settings.get("network"), "auto") << text;
        // Read back byte for byte, which would show a loader that rewrote or repaired the file.
        std::ifstream in(file);
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, text);
    }
    fs::remove(file);
}

TEST(Settings, a_nested_value_is_named_and_its_default_used_while_the_rest_is_read) {
    auto loaded =
        parse_settings(R"({"network": {"mode": "on"}, "store_page": "https://example.org"})", "s.json");
    EXPECT_NE(loaded.message.find("network"), std::string::npos);
    // Only the nested key falls back to its default; store_page after it still gets its value.
    EXPECT_EQ(loaded.settings.get("network"), "auto");
    EXPECT_EQ(loaded.settings.get("store_page"), "https://example.org");
}

TEST(Settings, a_device_a_pipe_or_a_huge_file_is_refused_with_a_message_at_once) {
    const fs::path dir = fs::temp_directory_path() / ("rimguard-settings-odd-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fifo = dir / "fifo.json", huge = dir / "huge.json";
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream out(huge);
        // The JSON itself is well formed and 18 bytes over kMaxSettingsBytes (16 before the
        // filler, 2 after), so its size is the only ground for refusing it.
        out << "{\"store_page\": \"" << std::string(platform::kMaxSettingsBytes, 'x') << "\"}";
    }
    for (const std::string& path : {std::string("/dev/zero"), fifo.string(), huge.string(), dir.string()}) {
        auto loaded = load_settings(path);  // a read of any of them would never end or block
        EXPECT_NE(loaded.message.find(path), std::string::npos) << path;
        EXPECT_EQ(loaded.settings.get("store_page"), "") << path;
    }
    fs::remove_all(dir);
}
