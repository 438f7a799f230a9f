// The names of the game's scenes, as the scene loader and the scene flow know them.
#pragma once

namespace rimguard::scenes {

inline constexpr const char* kIntroScene = "0_INTRO";
inline constexpr const char* kLogoScene = "1_LOGO";
inline constexpr const char* kLobbyScene = "2_MAIN";
inline constexpr const char* kBattleScene = "3_GAME";

}  // namespace rimguard::scenes
