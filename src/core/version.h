// The game's version: the project version of CMakeLists.txt, given to the build.
#pragma once

#ifndef RIMGUARD_VERSION
#define RIMGUARD_VERSION "0.0"
#endif

namespace rimguard {
inline constexpr const char* kVersion = RIMGUARD_VERSION;
}  // namespace rimguard
