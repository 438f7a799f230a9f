// Geometry of the battle arena, shared by the spawns, the monsters, the towers and the layout.
// - The arena node sits at the world origin (the base) with a uniform scale that turns pivot
//   units into world units: the rim, 420 pivot units from the centre, lies 3.4 world units out
//   (340 logical pixels at 100 pixels a world unit). Speeds and ranges are in world units.
// - PARENT_MONSTER and PARENT_TOWER are children of the arena node with scale 1.
// - Collision layers keep monsters from testing each other: shots and the base meet monsters only.
#pragma once

#include <cstdint>

namespace arena {

inline constexpr float kRimPivot = 420.0f;              // pivot units from the centre to the rim
inline constexpr float kRimWorld = 3.4f;                // world units from the centre to the rim
inline constexpr float kScale = kRimWorld / kRimPivot;  // pivot units -> world units

inline constexpr uint16_t kLayerMonster = 1;
inline constexpr uint16_t kLayerShot = 2;
inline constexpr uint16_t kLayerBase = 4;
inline constexpr uint16_t kMaskMonster = kLayerShot | kLayerBase;
inline constexpr uint16_t kMaskShot = kLayerMonster;
inline constexpr uint16_t kMaskBase = kLayerMonster;

}  // namespace arena
