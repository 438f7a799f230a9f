// The reach of the tower on show, drawn on the arena while its popup is open: the tower popup of a
// tower that stands in a slot (opened from its inventory cell), or the change popup of a full slot.
// - The side menu steps aside meanwhile (moved off the screen, nothing in it closed: the battle
//   stays paused by it), the popup docks in the screen's lower part over a light dim, and the
//   arena shows a circle of the tower's range with the slots that hold the tower lit.
// - The circle is centred on the base: every tower's shots start there and search within their
//   range from there, so this is the reach the tower really has, in the arena's own scale (the rim
//   lies 3.4 from the centre). A caption says the range and whether it reaches the whole arena,
//   since a circle past the rim lies under the HUD.
// - Not while the tutorial runs: its frames stand where the popups were built.
#include "scenes/range_view.h"

#include <array>
#include <optional>
#include <string>

#include "combat/arena.h"
#include "combat/mng_tower.h"
#include "core/mng_enum.h"
#include "core/tower_id.h"
#include "engine/engine.h"
#include "engine/reflect.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "platform/i18n.h"
#include "scenes/palette.h"
#include "scenes/ui_build.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"

using namespace engine;
using platform::tr;
using platform::trf;

namespace rimguard::scenes {

namespace {

constexpr float kDockY = -425;       // the docked popup's centre: its panel ends 5 pixels over the bottom
constexpr float kMenuAsideX = 2000;  // off the 720-pixel screen
constexpr float kLightDim = 0.22f;   // the docked popup's dim: the arena stays in plain sight

bool shown(const Ref<Node>& n) {
    const Node* node = n.get();
    return node && node->active_self();
}

// A popup that can dock: its node and its dim, with the dim's own alpha to go back to.
struct Dockable {
    Ref<Node> popup;
    Ref<Sprite> dim;
    float dim_alpha = 1;

    void dock(bool on) {
        Node* p = popup.get();
        if (!p) return;
        p->local_position.y = on ? kDockY : 0;
        if (Sprite* d = dim.get()) {
            d->node().local_position.y = on ? -kDockY : 0;  // the dim still covers the whole screen
            d->color.a = on ? kLightDim : dim_alpha;
        }
    }
};

class RangeView : public Component {
  public:
    Ref<Node> menu_frame, tutorial, content;
    Ref<Sprite> circle;
    Ref<Label> caption;
    std::array<Ref<Node>, LENGTH::QUANTITY_EQUIP> marks, slots;
    Dockable tower, change;

    void update() override {
        std::string id;
        std::array<bool, LENGTH::QUANTITY_EQUIP> lit{};
        const Dockable* docked = nullptr;
        const MNG_MENU* menu = MNG_MENU::H();
        const MNG_TOWER* t = MNG_TOWER::H();
        if (menu && t && !shown(tutorial)) {
            const int slot = menu->STATE_EQUIP;
            if (shown(change.popup) && slot >= 0 && slot < LENGTH::QUANTITY_EQUIP &&
                t->EQUIP_TOWER[slot] != empty_tower_id) {
                id = t->EQUIP_TOWER[slot];
                lit[slot] = true;
                docked = &change;
            } else if (shown(tower.popup)) {
                id = tower_id(menu->STATE_RATE, menu->STATE_TOWER);
                for (int s = 0; s < LENGTH::QUANTITY_EQUIP; ++s)
                    if (id != empty_tower_id && t->EQUIP_TOWER[s] == id) lit[s] = true, docked = &tower;
            }
        }
        const std::optional<float> found = docked ? tower_range(id) : std::nullopt;
        if (!found) docked = nullptr;
        tower.dock(docked == &tower);
        change.dock(docked == &change);
        if (Node* m = menu_frame.get()) m->local_position.x = docked ? kMenuAsideX : 0;
        if (Node* c = content.get()) c->set_active(docked != nullptr);
        if (!docked) return;
        const float range = found.value_or(0);

        const float radius = range * Engine::current().config().pixels_per_unit;  // in this node's pixels
        if (Sprite* s = circle.get()) s->size = {2 * radius, 2 * radius};
        for (int s = 0; s < LENGTH::QUANTITY_EQUIP; ++s) {
            Node* mark = marks[s].get();
            const Node* slot = slots[s].get();
            if (!mark) continue;
            mark->set_active(lit[s]);
            if (slot) mark->local_position = slot->local_position;
        }
        if (Label* l = caption.get()) {
            const std::string value = format_float(range);
            l->text = range >= arena::kRimWorld
                          ? trf("사거리 {range}m · 경기장 끝까지 닿아요", {{"range", value}})
                          : trf("사거리 {range}m", {{"range", value}});
        }
    }
};

Dockable dockable(const Ref<Node>& popup) {
    Dockable d;
    d.popup = popup;
    if (Node* p = popup.get())
        if (Node* dim = p->find("DIM"))
            if (Sprite* s = dim->get<Sprite>()) d.dim = s, d.dim_alpha = s->color.a;
    return d;
}

}  // namespace

void build_range_view(Node& arena, Node& menu_frame, MNG_POPUP& popup) {
    Node* ring = arena.find("EQUIP_RING");
    Node* range = make_node(arena, "RANGE");
    if (ring) range->local_scale = ring->local_scale;  // logical pixels, as the ring's
    auto* view = range->add<RangeView>();
    Node* content = make_node(*range, "CONTENT");
    view->circle = make_sprite(*content, "RANGE_CIRCLE", "RANGE_CIRCLE", {0, 0}, {680, 680});
    for (int s = 0; s < LENGTH::QUANTITY_EQUIP; ++s) {
        view->marks[s] =
            &make_sprite(*content, "SLOT_MARK_" + std::to_string(s), "NEON", {0, 0}, {66, 66})->node();
        if (ring) view->slots[s] = ring->find("SLOT_" + std::to_string(s));
    }
    view->caption = make_label(*content, "LABEL_RANGE", "", {0, 300}, {620, 44}, 30, rgb(0xD8FFFF),
                               Font::NanumSquareBold);
    content->set_active(false);
    view->content = content;
    view->menu_frame = &menu_frame;
    view->tutorial = popup.POPUP_TUTORIAL;
    view->tower = dockable(popup.POPUP_TOWER);
    view->change = dockable(popup.POPUP_CHANGE);
}

}  // namespace rimguard::scenes
