// The colours shared by several scene layouts: captions, the cream body text, gold and the
// green of gains. Colours used by one layout only stay in that layout's file.
#pragma once

#include "engine/math.h"
#include "scenes/ui_build.h"

namespace rimguard::scenes {

inline constexpr engine::Color kCream = rgb(0xF4E7C5);
inline constexpr engine::Color kGold = rgb(0xFFC60B);
inline constexpr engine::Color kCaption = rgb(0xC9C0B2);
inline constexpr engine::Color kGreen = rgb(0x8BE38B);

}  // namespace rimguard::scenes
