// The music player that waits for its device: what the game asked before the device opened plays
// once it does, under the device's own clip ids.
#include "platform/music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A device that writes down each call; its clip ids start at 10 so they never pass for ours, and
// it cannot load a track named "MISSING".
struct DeviceLog : platform::MusicPlayer {
    std::vector<std::string> calls;
    int next_id = 10;
    int load(const std::string& name) override {
        calls.push_back("load " + name);
        return name == "MISSING" ? -1 : next_id++;
    }
    void select(int clip) override { calls.push_back("select " + std::to_string(clip)); }
    void play() override { calls.push_back("play"); }
    void pause() override { calls.push_back("pause"); }
    void unpause() override { calls.push_back("unpause"); }
    bool playing() override { return false; }
    void sync(float) override { calls.push_back("sync"); }
    void set_pitch(float) override { calls.push_back("pitch"); }
    void set_loop(bool loop) override { calls.push_back(loop ? "loop" : "once"); }
    void play_effect(const std::string& name) override { calls.push_back("effect " + name); }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(DeferredMusic, music_started_before_the_device_opens_starts_on_it_with_its_own_clip_ids) {
    platform::DeferredMusicPlayer music;
    const int lobby = music.load("BGM_MAIN");
    const int battle = music.load("BGM_GAME");
    music.set_loop(false);
    music.select(battle);
    music.play();
    music.play_effect("TAP");  // a sound asked for before the device is not played later
    EXPECT_TRUE(music.playing());

    DeviceLog device;
    music.open(device);
    EXPECT_EQ(device.calls, (Calls{"load BGM_MAIN", "load BGM_GAME", "once", "pitch", "select 11", "play"}));

    device.calls.clear();
    music.select(lobby);
    music.play_effect("MERGE");
    const int third = music.load("BGM_THIRD");  // after the device opened: ids go on from ours
    music.select(third);
    EXPECT_EQ(third, 2);
    EXPECT_EQ(device.calls, (Calls{"select 10", "effect MERGE", "load BGM_THIRD", "select 12"}));
}

TEST(DeferredMusic, what_the_device_is_handed_follows_what_was_asked_last) {
    struct Case {
        const char* name;
        bool start, pause;
        const char* track;
        Calls handed;  // after the loads, the loop and the pitch
    } cases[] = {
        {"selected, never started", false, false, "BGM_MAIN", {"select 10"}},
        {"started, then paused", true, true, "BGM_MAIN", {"select 10", "play", "pause"}},
        {"a track the device cannot load", true, false, "MISSING", {"select -1", "play"}},
    };
    for (const Case& c : cases) {
        platform::DeferredMusicPlayer music;
        music.select(music.load(c.track));
        if (c.start) music.play();
        if (c.pause) music.pause();
        DeviceLog device;
        music.open(device);
        Calls handed(device.calls.begin() + 3, device.calls.end());
        EXPECT_EQ(handed, c.handed) << c.name;
    }
    // After the device opened, a track it cannot load is refused as it would be without the wait.
    platform::DeferredMusicPlayer music;
    DeviceLog device;
    music.open(device);
    EXPECT_EQ(music.load("MISSING"), -1);
    EXPECT_EQ(music.load("BGM_MAIN"), 0);
}
