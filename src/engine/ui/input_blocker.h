// A tap target that swallows taps, so nothing beneath it is hit (popup backgrounds).
#pragma once

#include "engine/node.h"

namespace engine {

class InputBlocker : public Component {};

}  // namespace engine
