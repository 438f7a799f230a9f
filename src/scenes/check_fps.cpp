// Frame-time overlay: exponential smoothing of the unscaled frame time, drawn as a label.
#include "scenes/check_fps.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/widgets.h"

using namespace engine;

namespace rimguard {

std::string CheckFPS::format(float dt) {
    // "0.0" and "0." formats round halves away from zero.
    double ms = std::round(dt * 1000.0 * 10.0) / 10.0;
    double fps = dt > 0 ? std::round(1.0 / dt) : 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", ms, fps);
    return buf;
}

void CheckFPS::start() {
    if (fFont_Size == 0) fFont_Size = 50;
}

void CheckFPS::update() {
    deltaTime += (eng().unscaled_delta_time() - deltaTime) * 0.1f;
    Label* label = node().get<Label>();
    if (!label) label = node().add<Label>();
    const auto& cfg = eng().config();
    int h = cfg.screen_height;
    label->size = {static_cast<float>(cfg.screen_width), static_cast<float>((2 * h) / 100)};
    label->pivot = {0, 1};
    label->align = Align::Left;
    label->font_size = (2 * h) / fFont_Size;
    label->color = {Red, Green, Blue, 1};
    label->text = format(deltaTime);
    // Top left of the screen, whatever the parent's transform.
    node().set_world_position({eng().screen_to_world({0, 0}).x, eng().screen_to_world({0, 0}).y, 0});
}

}  // namespace rimguard
