// Scene layout builders.
#include "scenes/ui_build.h"

#include <cmath>

#include "engine/ui/input_blocker.h"
#include "platform/audio.h"

namespace rimguard::scenes {

using namespace engine;

// Builds scene nodes in layers: make_node creates the child, make_sprite and make_label put a
// component on it, and make_button and make_blocker add behaviour to a sprite's node. These return
// what they made, so a caller can nest more nodes or change fields. The root scales by the inverse
// of the pixels per unit, so with 100 pixels per unit its children get 0.01.
Node* make_ui_root(Node& scene_root, const std::string& name) {
    Node* root = scene_root.create_child(name);
    float k = 1.0f / Engine::current().config().pixels_per_unit;
    root->local_scale = {k, k, 1};
    return root;
}

Node* make_node(Node& parent, const std::string& name, Vec2 pos) {
    Node* n = parent.create_child(name);
    n->local_position = {pos.x, pos.y, 0};
    return n;
}

Sprite* make_sprite(Node& parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size,
                    Color color) {
    Node* n = make_node(parent, name, pos);
    auto* s = n->add<Sprite>();
    s->sprite_name = sprite;
    s->size = size;
    s->color = color;
    return s;
}

Label* make_label(Node& parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 box,
                  int font_size, Color color, Font font) {
    Node* n = make_node(parent, name, pos);
    auto* l = n->add<Label>();
    l->text = text;
    l->size = box;
    l->font_size = font_size;
    l->color = color;
    l->font = font;
    return l;
}

Button* make_button(Node& parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size,
                    const std::string& caption, int font_size, Button::Handler on_click) {
    Sprite* s = make_sprite(parent, name, sprite, pos, size);
    auto* b = s->node().add<Button>();
    b->set_normal_sprite(sprite);
    b->on_click = std::move(on_click);
    // The caption is a child of the button, inset so that text keeps off the edge: 170 by 54
    // leaves 154 by 46. An empty caption makes no LABEL node at all.
    if (!caption.empty())
        make_label(s->node(), "LABEL", caption, {0, 0}, {size.x - 16, size.y - 8}, font_size);
    return b;
}

namespace {

class SoundIconView : public Component {
  public:
    // Picks the icon as soon as the node is shown, without waiting for the next update.
    void on_enable() override { update(); }
    void update() override {
        Sprite* s = node().get<Sprite>();
        if (!s) return;
        // The volume is cut to a whole number, so 0.9 counts as off and 1.0 as on.
        const bool on = std::trunc(platform::audio().master_volume()) != 0;
        s->sprite_name = on ? "ICON_SOUND_ON" : "ICON_SOUND_OFF";
    }
};

}  // namespace

void add_sound_icon(Node& button, Vec2 pos, float size) {
    make_sprite(button, "ICON_SOUND", "ICON_SOUND_ON", pos, {size, size})->node().add<SoundIconView>();
}

Sprite* make_blocker(Node& parent, const std::string& name, Color color, Vec2 size) {
    Sprite* s = make_sprite(parent, name, "", {0, 0}, size, color);
    s->node().add<InputBlocker>();
    return s;
}

}  // namespace rimguard::scenes
