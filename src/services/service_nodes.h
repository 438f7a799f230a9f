// The platform services' place in the program: their managers on nodes kept across scene loads
// (made in the intro), MNG_DATA's game-services start duties, and their named fields.
#pragma once

#include <string>

namespace platform {
class ServiceState;
}  // namespace platform

namespace engine {
class Node;
class StateRegistry;
}  // namespace engine

namespace rimguard {

// The local services become the current ones, and their settings are read (the player key is
// made at the first start when the settings give none). After the settings are loaded. Scripted
// runs wait each frame for the cloud requests in flight, so they play the same everywhere.
void install_services(bool scripted);
// The desktop's player key, kept in the services' state beside the profile: made and kept there
// the first time it is asked for.
std::string desktop_player_key(platform::ServiceState& state);
// MNG_SERVER, MNG_GPGS, MNG_ADS and MNG_SOUND, each on its own kept node.
void build_service_nodes(engine::Node& intro_root);
void register_services_state(engine::StateRegistry& r);

}  // namespace rimguard
