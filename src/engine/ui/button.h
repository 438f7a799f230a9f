// A tap target with an enabled flag and a handler that receives the pressed node; it may also
// answer a finger going down and being lifted (press-and-hold areas). Taps hit the node's widget
// rectangle.
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/ui/widget.h"

namespace engine {

class Button : public Component {
  public:
    using Handler = std::function<void(Node& pressed)>;
    Handler on_click;
    // Press-and-hold areas: a finger going down on the button, and the same finger lifted
    // (wherever it is then). Either may be empty.
    Handler on_press, on_release;
    bool is_enabled = true;
    // A control that cannot act now but still takes the tap (its handler says why): when given
    // and true at the tap, on_any_click hears a refusal rather than a plain click.
    std::function<bool()> refuses;
    bool refusing() const { return refuses && refuses(); }
    // Heard before every button's own handler (the UI's click sound); empty: nothing.
    inline static thread_local std::function<void(Node& pressed)> on_any_click;
    // Normal sprite: set on the node's Sprite when the button is given one.
    void set_normal_sprite(const std::string& name);
    const std::string& normal_sprite() const { return normal_sprite_; }
    // The tap area: the node's widget rectangle.
    Widget* area() const { return node().get<Widget>(); }

  private:
    std::string normal_sprite_;
};

}  // namespace engine
