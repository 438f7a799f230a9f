// Numbers as the player reads them, "1,234,567": the game folders' name for the platform's
// grouping (platform/number_text.h), which the texts' placeholders use too.
#pragma once

#include "platform/number_text.h"

namespace rimguard {
using platform::grouped;
}  // namespace rimguard
