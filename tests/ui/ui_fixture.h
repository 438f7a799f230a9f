// UiTest: the battle scene with its side menu, popups and notices, on a quiet battle: monsters
// that stand still and a lead-in long enough that no round starts while a test runs.
#pragma once

#include <string>
#include <utility>

#include "battle/battle_fixture.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"

namespace rimguard::testing {

struct UiTest : BattleTest {
    UiTest() { use_inert_monsters(); }

    // Builds and starts the battle; profile keys set before this are seen by the start.
    void start_quiet() {
        load();
        set_every_round(1000, 0, 1, 0);
        start();
    }

    MNG_MENU& menu() { return *MNG_MENU::H(); }
    MNG_POPUP& popup() { return *MNG_POPUP::H(); }

    // A notice routine started the way its callers start it: on a component of their own.
    void run(engine::Routine r) { game().start_routine(std::move(r)); }

    // The back key goes down in the next frame.
    void press_back() {
        e.queue_back();
        frames(1);
    }
};

}  // namespace rimguard::testing
