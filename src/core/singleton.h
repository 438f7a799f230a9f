// The manager base of the game: engine::SingleTon under the game's own namespace, so that every
// manager and behaviour writes `class MNG_GAME : public SingleTon<MNG_GAME>`.
#pragma once

#include "engine/singleton.h"

namespace rimguard {

template <class T, class Base = engine::Component>
using SingleTon = engine::SingleTon<T, Base>;

}  // namespace rimguard
