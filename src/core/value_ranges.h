// The ranges the game's amounts keep, and the sums that keep them. Every cap lies far beyond what
// a battle or a long career can reach; it exists so that a damaged or hand-edited snapshot or
// profile cannot feed the battle a number that wraps round when the game adds to it.
// - A battle's gold, its gains and its inventory counts are refused above their caps by the
//   snapshot check, and the sums that grow them saturate at the caps.
// - The profile's currencies and counters saturate at the largest 32-bit value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace rimguard::ranges {

inline constexpr int32_t kGoldMax = 100'000'000;  // a battle's gold
inline constexpr int32_t kGainMax =
    100'000'000;  // a battle's experience, tickets or diamonds (doubled at the result)
inline constexpr int32_t kFeverCountMax = 100'000'000;  // the fever charge before the fever spends it
inline constexpr int32_t kTowerCountMax = 100'000;      // copies of one tower in the inventory
inline constexpr int32_t kUpgradeLevelMax = 100'000;    // a rarity or base upgrade; its price still fits
inline constexpr float kHitPointsMax = 10'000'000.0f;   // the base's maximum hit points
inline constexpr int32_t kProfileMax =
    std::numeric_limits<int32_t>::max();  // profile currencies and counters

// a + b, kept within [lo, hi].
constexpr int32_t add_within(int32_t a, int64_t b, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, lo, hi));
}
// a x k, kept within [lo, hi].
constexpr int32_t times_within(int32_t a, int32_t k, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) * k, lo, hi));
}

// The sums of the battle and the profile.
constexpr int32_t gold_plus(int32_t gold, int64_t amount) {
    return add_within(gold, amount, 0, kGoldMax);
}
constexpr int32_t gain_plus(int32_t gain, int64_t amount) {
    return add_within(gain, amount, 0, kGainMax);
}
constexpr void add_count(int32_t& count, int64_t amount) {
    count = add_within(count, amount, 0, kTowerCountMax);
}
constexpr int32_t profile_plus(int32_t value, int64_t amount) {
    return add_within(value, amount, std::numeric_limits<int32_t>::min(), kProfileMax);
}

}  // namespace rimguard::ranges
