// The music as the lobby and the battle call it: select a track by name ("BGM_MAIN",
// "BGM_GAME") and start it from its beginning. music() is the current player; until one is
// set, the built-in one plays nothing.
#pragma once

#include <string>

namespace rimguard::services {

class Music {
  public:
    virtual ~Music() = default;
    virtual void set(const std::string& track) {}
    virtual void play() {}
};

Music& music();            // the current player; the built-in silent one until set
void set_music(Music* m);  // not owned; null returns to the built-in one

}  // namespace rimguard::services
