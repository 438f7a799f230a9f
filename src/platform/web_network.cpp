// The browser's answer to `auto`: whether it says it is online.
#include <emscripten.h>

#include "platform/network.h"

namespace platform {

bool system_has_network() {
    return EM_ASM_INT({ return typeof navigator == 'object' && navigator.onLine ? 1 : 0; }) != 0;
}

}  // namespace platform
