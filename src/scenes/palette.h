// The colours shared by several scene layouts: captions, the cream body text, gold, the green of
// gains and the dims behind what stands over a screen. Colours used by one layout only stay in
// that layout's file.
#pragma once

#include "engine/math.h"
#include "scenes/ui_build.h"

namespace rimguard::scenes {

inline constexpr engine::Color kCream = rgb(0xF4E7C5);
inline constexpr engine::Color kGold = rgb(0xFFC60B);
inline constexpr engine::Color kCaption = rgb(0xC9C0B2);
inline constexpr engine::Color kGreen = rgb(0x8BE38B);

// The dim behind a popup over the lobby or the battle: what lies behind stays readable.
inline constexpr engine::Color kDim = rgb(0x000000, 0.62f);
// The dim behind the battle's end (the result and its report): the arena steps back for the outcome.
inline constexpr engine::Color kDimBattleEnd = rgb(0x000000, 0.75f);
// The tutorial's dim around the spot it points at: dark enough that the lit spot leads the eye.
inline constexpr engine::Color kDimSpotlight = rgb(0x000000, 0.7f);

}  // namespace rimguard::scenes
