// The damage numbers' switch: see damage_numbers_switch.h.
#include "scenes/damage_numbers_switch.h"

#include <string>

#include "combat/damage_numbers.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "platform/i18n.h"
#include "platform/settings.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

// Only the exact text "true" under this key counts as on; any other value reads as off.
constexpr const char* kKey = "damage_numbers";

// The switch's caption follows the setting, whoever changed it.
class SwitchLabelView : public Component {
  public:
    void on_enable() override { refresh(); }
    void update() override { refresh(); }

  private:
    // Runs every frame rather than on an event, so a change made from the other screen shows
    // without a notification.
    void refresh() {
        if (Label* l = node().get<Label>())
            l->text = damage_numbers_on() ? tr("피해 숫자 ON") : tr("피해 숫자 OFF");
    }
};

}  // namespace

bool damage_numbers_on() {
    return platform::settings().get(kKey) == "true";
}

void set_damage_numbers(bool on) {
    std::string error;
    // A failed store is only logged. The live numbers below still switch, as they take `on` itself
    // and not a fresh read of the setting.
    if (!platform::store_setting(kKey, on ? "true" : "false", error)) log("damage numbers: " + error);
    if (Engine* e = Engine::current_or_null())
        e->for_each_node([on](Node& n) {
            if (DamageNumbers* d = n.get<DamageNumbers>()) d->set_on(on);
        });
}

void make_damage_numbers_switch(Button& button) {
    // Reads the setting at the tap, so it flips the current state.
    button.on_click = [](Node&) { set_damage_numbers(!damage_numbers_on()); };
    if (Node* label = button.node().find("LABEL")) label->add<SwitchLabelView>();
}

}  // namespace rimguard::scenes
