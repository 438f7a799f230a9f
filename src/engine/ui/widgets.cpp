// Widget geometry, colour tags, buttons and frame animation.
#include "engine/ui/widgets.h"

#include <cstdio>

#include "engine/engine.h"

namespace engine {

// Turns hex colours and bracket tags into coloured text runs, hit-tests widgets, and swaps sprite
// names for buttons and frame animations. parse_color_tags asks parse_hex whether a bracket holds
// a colour, and strip_color_tags joins the text of the resulting runs. An animation derives its
// frame from a running time and writes a new sprite name when the frame changes.
bool Color::parse_hex(const char* hex, int len, Color& out) {
    if (len != 6 && len != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour: FF8000 becomes about 1, 0.502, 0,
    // 1.
    unsigned v[4] = {0, 0, 0, 255};
    for (int i = 0; i < len; i += 2) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = hex[i + k];
            byte <<= 4;
            if (ch >= '0' && ch <= '9')
                byte |= ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                byte |= ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                byte |= ch - 'A' + 10;
            else
                return false;
        }
        v[i / 2] = byte;
    }
    // Reached only when all digits were valid; a failed parse leaves out untouched.
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

bool Widget::contains_world(Vec2 world) const {
    Vec2 local = node().world_matrix().inverse().apply(world);
    Vec2 lo = rect_min();
    return local.x >= lo.x && local.x <= lo.x + size.x && local.y >= lo.y && local.y <= lo.y + size.y;
}

std::vector<TextRun> parse_color_tags(const std::string& text) {
    std::vector<TextRun> runs;
    std::vector<Color> stack;
    TextRun cur;
    auto flush = [&] {
        if (!cur.text.empty()) runs.push_back(cur);
        cur.text.clear();
        cur.has_color = !stack.empty();
        if (cur.has_color) cur.color = stack.back();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '[') {
            size_t close = text.find(']', i);
            // A bracket with no close, or with a body that is neither "-" nor a colour, stays in
            // the text as written.
            if (close != std::string::npos) {
                std::string_view body(text.data() + i + 1, close - i - 1);
                Color c;
                if (body == "-") {
                    flush();
                    if (!stack.empty()) stack.pop_back();
                    // flush() took its colour from the stack before the pop, so it is set again
                    // from what remains.
                    cur.has_color = !stack.empty();
                    if (cur.has_color) cur.color = stack.back();
                    i = close + 1;
                    continue;
                }
                if (Color::parse_hex(body.data(), static_cast<int>(body.size()), c)) {
                    flush();
                    stack.push_back(c);
                    cur.has_color = true;
                    cur.color = c;
                    i = close + 1;
                    continue;
                }
            }
        }
        cur.text += text[i++];
    }
    flush();
    return runs;
}

std::string strip_color_tags(const std::string& text) {
    std::string out;
    for (auto& r : parse_color_tags(text)) out += r.text;
    return out;
}

void Button::set_normal_sprite(const std::string& name) {
    normal_sprite_ = name;
    if (auto* s = node().get<Sprite>()) s->sprite_name = name;
}

void AnimatedSprite::set_animation(const std::string& first_frame_name, int frames) {
    // "SHOP_EFFECT_1_00" -> prefix "SHOP_EFFECT_1_"
    prefix = first_frame_name.size() >= 2 ? first_frame_name.substr(0, first_frame_name.size() - 2)
                                          : first_frame_name;
    frame_count = frames > 0 ? frames : 1;
    rewind();
}

void AnimatedSprite::rewind() {
    t_ = 0;
    frame_ = 0;
    // Applied here because update() writes a name only when the frame changes.
    apply();
}

void AnimatedSprite::update() {
    if (frame_count <= 1 || fps <= 0) return;
    t_ += eng().delta_time() * speed;
    // Taken from the total time, so a slow update skips frames: 0.55 s at 10 fps is frame 5, which
    // with four frames loops to 1 or holds at 3.
    int f = static_cast<int>(t_ * fps);
    if (loop)
        f %= frame_count;
    else if (f >= frame_count)
        f = frame_count - 1;
    if (f != frame_) {
        frame_ = f;
        apply();
    }
}

void AnimatedSprite::apply() {
    if (auto* s = node().get<Sprite>()) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02d", frame_);
        s->sprite_name = prefix + digits;
    }
}

}  // namespace engine
