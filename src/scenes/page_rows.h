// Shared pieces of the upgrade, shop and mission pages of the side menu: the lookup of a page's
// manager in the scene being built, the hint line with a live goods counter, and the
// purchase row (badge, title, effect label, price box) that the upgrade and shop pages list.
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace rimguard::scenes {

// The first component T in the scene that `from` belongs to (inactive nodes included), found
// from the scene's top node down; null when there is none. Works while the scene is being built.
template <class T>
T* find_scene_manager(engine::Node& from) {
    engine::Node* top = &from;
    while (top->parent()) top = top->parent();
    return top->get_in_children<T>(true);
}

// Keeps a label equal to a number that other rules change (gold, the profile's diamonds), read
// each frame while the label is shown.
class CounterMirror : public engine::Component {
  public:
    std::function<int()> read;
    void on_enable() override { refresh(); }
    void update() override { refresh(); }

  private:
    void refresh();
    int shown_ = 0;
    bool has_shown_ = false;
};

// The line under the menu's header: a hint on the left and, when `counter_icon` is given, an icon
// with a live counter on the right.
void make_page_heading(engine::Node& page, const std::string& hint, const std::string& counter_icon = "",
                       std::function<int()> read_counter = {});

struct PurchaseRow {
    engine::Button* button = nullptr;  // the whole row takes the tap
    engine::Label* notice = nullptr;   // the effect, under the title
    engine::Label* price = nullptr;    // in the price box on the right
};

// One purchase row centred at height y: a button named `name` of 640 x 100 pixels with a badge,
// a title, the effect label `notice_name` and the price label `price_name` next to `price_icon`.
PurchaseRow make_purchase_row(engine::Node& page, const std::string& name, float y, const std::string& badge,
                              const std::string& title, const std::string& notice_name,
                              const std::string& price_name, const std::string& price_icon,
                              engine::Button::Handler on_click);

}  // namespace rimguard::scenes
