// Mission checks (to be filled by the mission rules).
#include "upgrades/tower_mission.h"

namespace rimguard {

void TOWER_MISSION::CHECK_MISSION(const std::string& _mission) { (void)_mission; }

}  // namespace rimguard
