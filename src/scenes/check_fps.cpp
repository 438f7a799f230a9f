// Frame-time overlay: exponential smoothing of the real, unscaled frame time, drawn as a label.
#include "scenes/check_fps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/label.h"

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
    // The real time of a shown frame (the game itself steps a fixed 1/60 s), never scaled.
    deltaTime += (eng().clock_frame_time() - deltaTime) * 0.1f;
    Label* label = node().get<Label>();
    if (!label) label = node().add<Label>();
    const auto& cfg = eng().config();
    int h = cfg.screen_height;
    label->font_size = (2 * h) / fFont_Size;
    // The line starts at the top left of the screen and runs down past the (2 x height / 100)
    // rectangle when the font is taller, as a top-aligned overlay does.
    float line = std::max(static_cast<float>((2 * h) / 100), label->font_size * 1.25f);
    label->size = {static_cast<float>(cfg.screen_width), line};
    label->pivot = {0, 1};
    label->align = Align::Left;
    label->shrink_to_fit = false;
    label->color = {Red, Green, Blue, 1};
    label->text = format(deltaTime);
    // In logical pixels at the top left of the screen, whatever the parent's transform.
    Vec3 parent_scale = node().parent() ? node().parent()->world_scale() : Vec3{1, 1, 1};
    float k = 1.0f / cfg.pixels_per_unit;
    node().local_scale = {parent_scale.x != 0 ? k / parent_scale.x : k,
                          parent_scale.y != 0 ? k / parent_scale.y : k, 1};
    Vec2 top_left = eng().screen_to_world({0, 0});
    node().set_world_position({top_left.x, top_left.y, 0});
}

}  // namespace rimguard
