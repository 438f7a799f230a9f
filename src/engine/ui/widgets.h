// The UI kit: widgets drawn by the front end in tree order (later is on top), and the input
// targets that taps hit.
// - Widget: a rectangle of `size` local units around the node (pivot at the centre, or moved by
//   `pivot`), with a colour and alpha.
// - Sprite: an SVG sprite by name, with a fill amount (drawn only while above 0.01).
// - Label: text with a font and size; inline colour tags "[FFC60B]" .. "[-]" colour runs.
// - Button: a tap target with an enabled flag and a handler that receives the pressed node; it
//   may also answer a finger going down and being lifted (press-and-hold areas).
// - InputBlocker: a tap target that swallows taps (popup backgrounds).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Widget : public Component {
  public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the size, from the bottom left
    Color color;
    // Local rectangle: bottom-left corner and size.
    Vec2 rect_min() const { return {-size.x * pivot.x, -size.y * pivot.y}; }
    // Does a world point fall in the rectangle (rotation and scale included)?
    bool contains_world(Vec2 world) const;
};

enum class FillKind { Horizontal, Vertical, Radial };

class Sprite : public Widget {
  public:
    std::string sprite_name;
    float fill_amount = 1.0f;  // 0..1
    FillKind fill = FillKind::Horizontal;
    bool flip_x = false;
    bool visible_by_fill() const { return fill_amount > 0.01f; }
};

enum class Align { Left, Center, Right };

enum class Font { NanumGothic, NanumGothicBold, NanumSquare, NanumSquareBold, NanumSquareRound };

class Label : public Widget {
  public:
    std::string text;
    Font font = Font::NanumGothicBold;
    int font_size = 32;  // logical pixels
    Align align = Align::Center;
    bool outline = true;        // dark edge for readability on busy backgrounds
    bool shrink_to_fit = true;  // scale the text down when it does not fit `size`
};

// A run of text in one colour, from the inline colour tags.
struct TextRun {
    std::string text;
    bool has_color = false;
    Color color;
};
// Splits "[FFC60B]gold[-] left" into runs; malformed tags stay as text.
std::vector<TextRun> parse_color_tags(const std::string& text);
// The text without its colour tags.
std::string strip_color_tags(const std::string& text);

class Button : public Component {
  public:
    using Handler = std::function<void(Node& pressed)>;
    Handler on_click;
    // Press-and-hold areas: a finger going down on the button, and the same finger lifted
    // (wherever it is then). Either may be empty.
    Handler on_press, on_release;
    bool is_enabled = true;
    // Heard before every button's own handler (the UI's click sound); empty: nothing.
    inline static std::function<void(Node& pressed)> on_any_click;
    // Normal sprite: set on the node's Sprite when the button is given one.
    void set_normal_sprite(const std::string& name);
    const std::string& normal_sprite() const { return normal_sprite_; }
    // The tap area: the node's widget rectangle.
    Widget* area() const { return node().get<Widget>(); }

  private:
    std::string normal_sprite_;
};

class InputBlocker : public Component {};

// Frames "PREFIX_00", "PREFIX_01", ... shown on the node's Sprite at `fps`.
class AnimatedSprite : public Component {
  public:
    std::string prefix;  // the sprite name of frame 0 less its two digits, e.g. "SHOP_EFFECT_1_"
    int frame_count = 1;
    float fps = 12;
    bool loop = true;
    float speed = 1;
    void set_animation(const std::string& first_frame_name, int frames);
    void rewind();
    int current_frame() const { return frame_; }
    void update() override;

  private:
    float t_ = 0;
    int frame_ = 0;
    void apply();
};

}  // namespace engine

namespace engine {

// A clipping panel of a scroll view: children are shown through its rectangle, shifted by
// clip_offset as the view scrolls.
class Panel : public Widget {
  public:
    Vec2 clip_offset;
    bool clip = true;
};

}  // namespace engine
