// The scene flow: the intro and the logo scene "1_LOGO" (the nodes kept across scene loads are
// core/dont_destroy.h's).
// - MNG_INTRO: the intro routine (with network, the cloud database is prepared), then the logo
//   scene behind a fade of 0.5 s out and 0.25 s in.
// - MNG_LOGO: with network, asks for the cloud record; shows the logo; CHANGE_SCENE goes on to
//   the lobby (after a moment, or on a tap) with 0.25 s out and 0.25 s in. Every fade is black.
#pragma once

#include <string>

#include "core/scene_names.h"
#include "core/singleton.h"
#include "engine/routine.h"

namespace rimguard {

class MNG_INTRO : public SingleTon<MNG_INTRO> {
  public:
    void start() override;

  private:
    engine::Routine intro_routine();
};

class MNG_LOGO : public SingleTon<MNG_LOGO> {
  public:
    // Seconds the logo stays before the lobby, unless tapped; waits while a notice is open.
    float _SHOW_TIME = 2.0f;
    void start() override;
    void CHANGE_SCENE();

  private:
    engine::Routine logo_routine();
};

}  // namespace rimguard
