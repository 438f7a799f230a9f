// The context's music player, and the player that waits for its device.
#include "platform/music.h"

#include "platform/context.h"

namespace platform {
// Chooses the music player of the calling thread's context and lets a game use music before its
// sound device exists. The deferred player records requests in its own fields; open() replays them
// onto the device once, and later calls go through to it. Clip ids are indices into names_, and
// device_ids_ runs parallel to it once open, so both must grow together.
MusicPlayer& music_player() {
    PlatformContext& c = context();
    return c.music_player ? *c.music_player : c.own_music_player;
}

// [SECTION] DeferredMusicPlayer

void DeferredMusicPlayer::open(MusicPlayer& device) {
    if (device_) return;
    device_ = &device;
    // A failed load still adds its -1, so later clips keep their place: device ids 0, -1, 1 leave
    // clip 2 on device id 1.
    for (const std::string& name : names_) device_ids_.push_back(device.load(name));
    device.set_loop(loop_);
    device.set_pitch(pitch_);
    if (selected_ < 0) return;
    device.select(device_clip(selected_));
    if (!started_) return;
    device.play();
    // Pausing after play() leaves the device a started clip for a later unpause() to resume.
    if (paused_) device.pause();
}

int DeferredMusicPlayer::device_clip(int clip) const {
    return clip >= 0 && clip < static_cast<int>(device_ids_.size()) ? device_ids_[static_cast<size_t>(clip)]
                                                                    : -1;
}

int DeferredMusicPlayer::load(const std::string& name) {
    if (device_) {
        const int id = device_->load(name);
        // Returning before both pushes keeps the two lists equally long, and the failed name uses
        // up no clip id.
        if (id < 0) return -1;
        device_ids_.push_back(id);
    }
    names_.push_back(name);
    return static_cast<int>(names_.size()) - 1;
}

void DeferredMusicPlayer::select(int clip) {
    selected_ = clip >= 0 && clip < static_cast<int>(names_.size()) ? clip : -1;
    if (device_) device_->select(device_clip(selected_));
}

void DeferredMusicPlayer::play() {
    // Without a selected clip nothing counts as started, so a later select() alone does not make
    // open() start music.
    started_ = selected_ >= 0;
    paused_ = false;
    if (device_) device_->play();
}

void DeferredMusicPlayer::pause() {
    paused_ = true;
    if (device_) device_->pause();
}

void DeferredMusicPlayer::unpause() {
    paused_ = false;
    if (device_) device_->unpause();
}

bool DeferredMusicPlayer::playing() {
    return device_ ? device_->playing() : started_ && !paused_;
}

void DeferredMusicPlayer::sync(float seconds) {
    if (device_) device_->sync(seconds);
}

void DeferredMusicPlayer::set_pitch(float pitch) {
    pitch_ = pitch;
    if (device_) device_->set_pitch(pitch);
}

void DeferredMusicPlayer::set_loop(bool loop) {
    loop_ = loop;
    if (device_) device_->set_loop(loop);
}

void DeferredMusicPlayer::play_effect(const std::string& name) {
    if (device_) device_->play_effect(name);
}

}  // namespace platform
