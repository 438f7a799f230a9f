// BattleEvents: what combat and the upgrades tell the running battle, without knowing the battle
// itself. The battle manager is the one implementation; H() finds it in the loaded scene like
// any manager (and writes "Null : " to the log when no battle is running).
// - SET_MONEY: gold paid for a kill or a mission, or spent on a heal or an upgrade.
// - INIT_RESULT: the base fell; the result sequence starts.
// - round_clear: the round-clear check after a monster's death.
// - CREATE_LOG: a line of the battle log ("FAIL_GOLD", "HEAL_TOWER", ...).
// - REFRESH_GOODS, SERVE_DATA: the profile's totals into their labels, and the cloud backup.
// MissionChecks and UpgradeLevels do the same for the two upgrade managers that combat reaches:
// a mission event to check, and the level bonus of an upgrade by name. MissionNotice is the
// popup manager's mission notice, which the missions open; GiftBonus is the gift box's drawn
// bonus, which the bonus popup triples.
#pragma once

#include <string>

#include "core/singleton.h"
#include "engine/routine.h"

namespace rimguard {

class BattleEvents : public SingleTon<BattleEvents> {
  public:
    virtual void SET_MONEY(int _money) = 0;
    virtual engine::Routine INIT_RESULT(float _time) = 0;
    virtual void round_clear() = 0;
    virtual void CREATE_LOG(const std::string& _kind) = 0;
    virtual void REFRESH_GOODS() = 0;
    virtual void SERVE_DATA() = 0;
};

class MissionChecks : public SingleTon<MissionChecks> {
  public:
    virtual void CHECK_MISSION(const std::string& _mission) = 0;
};

class UpgradeLevels : public SingleTon<UpgradeLevels> {
  public:
    virtual int GET_UPGRADE(const std::string& _name) const = 0;
};

class MissionNotice : public SingleTon<MissionNotice> {
  public:
    // The notice's routine; the caller starts it on its own component.
    virtual engine::Routine OPEN_POPUP_NOTICE_MISSION(std::string _mission) = 0;
};

class GiftBonus : public SingleTon<GiftBonus> {
  public:
    // Triples the drawn bonus and returns the tripled amount.
    virtual int triple_bonus() = 0;
};

}  // namespace rimguard
