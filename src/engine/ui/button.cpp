// Buttons: the normal sprite.
#include "engine/ui/button.h"

#include "engine/ui/sprite.h"

namespace engine {

void Button::set_normal_sprite(const std::string& name) {
    normal_sprite_ = name;
    if (auto* s = node().get<Sprite>()) s->sprite_name = name;
}

}  // namespace engine
