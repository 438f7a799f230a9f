// Gold and the session gains on MNG_GAME: the money setter, through which every gold change of the
// battle goes, and the "+" labels of the tickets and diamonds earned so far.
#include <algorithm>

#include "battle/mng_game.h"
#include "core/mng_object.h"
#include "core/number_text.h"
#include "core/value_ranges.h"
#include "engine/ui/tween.h"

namespace rimguard {

void MNG_GAME::SET_MONEY(int _money) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    o->_MONEY =
        std::min(_money, ranges::kGoldMax);  // no floor; the cap keeps every sum of gold from wrapping
    engine::Label* label = o->LABEL_MONEY.get();
    if (!label) return;
    label->text = grouped(o->_MONEY);
    if (auto* pulse = label->node().get<engine::PulseAnimation>()) {
        o->ANI = pulse;
        pulse->play(speed());
    }
}

void MNG_GAME::REFRESH_GOT_GOODS() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    if (engine::Label* l = o->LABEL_GOT_DIAMOND.get()) l->text = "+" + grouped(o->_DIAMOND);
    if (engine::Label* l = o->LABEL_GOT_TICKET.get()) l->text = "+" + grouped(o->_TICKET);
}

}  // namespace rimguard
