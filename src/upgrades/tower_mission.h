// TOWER_MISSION: the battle's missions. For now it takes the reports the combat code makes; the
// mission page fills in the rules.
#pragma once

#include <string>

#include "core/singleton.h"

namespace rimguard {

class TOWER_MISSION : public SingleTon<TOWER_MISSION> {
public:
    void CHECK_MISSION(const std::string& _mission);
};

}  // namespace rimguard
