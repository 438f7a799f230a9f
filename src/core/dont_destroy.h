// DontDestroy keeps its node across scene loads. A second copy of a kept node (same name) is
// switched off before any of its components starts and destroyed, so re-entering a scene never
// doubles a kept manager (nor runs its start duties twice).
#pragma once

#include "core/singleton.h"

namespace rimguard {

class DontDestroy : public SingleTon<DontDestroy> {
  public:
    void awake() override;
    void start() override;

  private:
    bool twin_ = false;  // a kept node of the same name was there first
};

}  // namespace rimguard
