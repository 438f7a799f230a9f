// Builders for scene layouts: nodes with a sprite, a label or a button in one call, laid out in
// logical pixels under a UI root (UI_ROOT is scaled so that one of its units is one pixel).
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace rimguard::scenes {

// A node that maps logical pixels to world units; parent of every scene's UI.
engine::Node* make_ui_root(engine::Node& scene_root, const std::string& name = "UI_ROOT");

engine::Node* make_node(engine::Node& parent, const std::string& name, engine::Vec2 pos = {});

engine::Sprite* make_sprite(engine::Node& parent, const std::string& name, const std::string& sprite,
                            engine::Vec2 pos, engine::Vec2 size, engine::Color color = {});

engine::Label* make_label(engine::Node& parent, const std::string& name, const std::string& text,
                          engine::Vec2 pos, engine::Vec2 box, int font_size, engine::Color color = {},
                          engine::Font font = engine::Font::NanumGothicBold);

// A button: a sprite of `sprite` (its normal sprite) that takes taps, with an optional caption.
engine::Button* make_button(engine::Node& parent, const std::string& name, const std::string& sprite,
                            engine::Vec2 pos, engine::Vec2 size, const std::string& caption = "",
                            int font_size = 32, engine::Button::Handler on_click = {});

// A full-screen sprite that swallows taps (popup backgrounds, dimmers).
engine::Sprite* make_blocker(engine::Node& parent, const std::string& name, engine::Color color,
                             engine::Vec2 size = {720, 1280});

// A speaker icon "ICON_SOUND" on a sound switch, showing the sound's state (ICON_SOUND_ON with its
// waves, ICON_SOUND_OFF crossed out) beside the switch's "사운드 ON" / "사운드 OFF".
void add_sound_icon(engine::Node& button, engine::Vec2 pos, float size);

constexpr engine::Color rgb(unsigned hex, float alpha = 1.0f) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

}  // namespace rimguard::scenes
