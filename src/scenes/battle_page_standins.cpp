// Stand-ins for the battle's page and popup builders that have not landed yet; each one goes as
// soon as its owner's real builder exists (battle_pages.h lists them all).
#include "scenes/battle_pages.h"

namespace rimguard::scenes {


}  // namespace rimguard::scenes
