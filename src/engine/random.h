// Draws from the engine's Mersenne Twister that come out the same with every standard library.
// std::mt19937 is the same everywhere, but its distributions are not: the desktop build's
// libstdc++ and the browser build's libc++ turn the same numbers into different draws. These
// follow libstdc++'s algorithms step for step (Lemire's nearly divisionless method for whole
// numbers, generate_canonical for floats), so the desktop's seeds and recordings keep their
// results and the browser build plays them the same.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <type_traits>

namespace engine {

// A whole number in [lo, hi]; the span hi - lo must be below 2^32 - 1.
template <typename Int>
Int uniform_int(std::mt19937& g, Int lo, Int hi) {
    using U = std::make_unsigned_t<Int>;
    const uint32_t range = static_cast<uint32_t>(static_cast<U>(hi) - static_cast<U>(lo)) + 1u;
    uint64_t product = uint64_t{static_cast<uint32_t>(g())} * range;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = uint64_t{static_cast<uint32_t>(g())} * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<Int>(static_cast<U>(lo) + static_cast<U>(product >> 32));
}

// A float in [lo, hi).
inline float uniform_float(std::mt19937& g, float lo, float hi) {
    float unit = static_cast<float>(static_cast<uint32_t>(g())) / 4294967296.0f;
    if (unit >= 1.0f) unit = std::nextafter(1.0f, 0.0f);
    return unit * (hi - lo) + lo;
}

}  // namespace engine
