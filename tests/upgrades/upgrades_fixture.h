// UpgradesTest: the battle scene with its upgrade, shop and mission pages, for the upgrade and
// mission rules. Buttons are pressed through their handlers (the menu need not be open); gold
// is set through the money setter.
#pragma once

#include <string>

#include "battle/battle_fixture.h"
#include "scenes/battle_pages.h"
#include "scenes/ui_build.h"
#include "upgrades/tower_mission.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard::testing {

class UpgradesTest : public BattleTest {
  protected:
    TOWER_UPGRADE& upgrade() { return *TOWER_UPGRADE::H(); }
    TOWER_MISSION& mission() { return *TOWER_MISSION::H(); }

    void gold(int amount) { game().SET_MONEY(amount); }
    // A gold-upgrade button of the upgrade page, by name ("3_LABEL_MAX_HP").
    void buy(const std::string& button) { upgrade().UPGRADE(*node("MENU_UPGRADE/" + button)); }
    void buy_times(const std::string& button, int n) {
        for (int i = 0; i < n; ++i) buy(button);
    }
    // A permanent-upgrade button of the shop page.
    void buy_permanent(const std::string& button) {
        upgrade().UPGRADE_INFINITY(*node("MENU_SHOP/" + button));
    }
    std::string upgrade_label(const std::string& name) { return label("MENU_UPGRADE/" + name); }
    std::string shop_label(const std::string& name) { return label("MENU_SHOP/" + name); }
    std::string mission_label(const std::string& name) { return label("MENU_MISSION/" + name); }
};

}  // namespace rimguard::testing
