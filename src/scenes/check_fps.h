// CheckFPS: an overlay line with the smoothed frame time and frame rate, "16.7 ms (60 fps)".
// It drives a label on its own node, placed at the top left of the screen.
#pragma once

#include <string>

#include "core/singleton.h"

namespace rimguard {

class CheckFPS : public SingleTon<CheckFPS> {
  public:
    int fFont_Size = 0;  // divisor of the font size; 0 means 50
    float Red = 1, Green = 1, Blue = 1;

    void start() override;
    void update() override;
    // The overlay's text for a smoothed frame time in seconds.
    static std::string format(float delta_time_sec);
    float smoothed_delta_time() const { return deltaTime; }

  private:
    float deltaTime = 0;
};

}  // namespace rimguard
