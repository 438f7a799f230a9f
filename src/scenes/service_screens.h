// The services' screens as the scenes draw them (services/service_screens.h lists them).
#pragma once

namespace rimguard::scenes {

// Makes the scenes' layouts the services' current screens; registering the scenes does it.
void install_service_screens();

}  // namespace rimguard::scenes
