// The battle state's per-rarity lookups and the rules its values keep.
#include "core/mng_object.h"

#include <cassert>

#include "core/mng_round.h"
#include "core/tower_id.h"
#include "core/value_ranges.h"

namespace rimguard {

ObjectState::Counts& ObjectState::tower_counts(int32_t rarity) {
    // Callers must pass a valid rarity: the assert disappears under NDEBUG, and the array's
    // operator[] makes no check of its own.
    assert(rarity >= 0 && rarity < rarity_count);
    return inventory[static_cast<size_t>(rarity)];
}

const ObjectState::Counts& ObjectState::tower_counts(int32_t rarity) const {
    assert(rarity >= 0 && rarity < rarity_count);
    return inventory[static_cast<size_t>(rarity)];
}

int32_t* ObjectState::tower_count(std::string_view id) {
    auto place = find_tower(id);
    if (!place) return nullptr;
    // The pointer leads into `inventory` itself, so writing through it changes the held count; it
    // must not outlive this state object.
    return &tower_counts(place->rarity)[place->index];
}

std::string ObjectState::validate() const {
    // Both ends are allowed: with hi = 50, 0 and 50 pass while -1 and 51 fail.
    auto outside = [](int32_t v, int32_t hi) { return v < 0 || v > hi; };
    auto range = [](const std::string& field, int32_t hi) {
        return field + ": not in 0.." + std::to_string(hi);
    };
    // round_count itself passes, so a valid state can hold a _ROUND that is no index into the
    // round tables.
    if (outside(_ROUND, round_count)) return range("_ROUND", round_count);
    if (outside(_MONEY, ranges::kGoldMax)) return range("_MONEY", ranges::kGoldMax);
    // The result adds the relic bonus to the experience once the battle is over.
    const int32_t exp_max = _GAME_OVER ? ranges::kProfileMax : ranges::kGainMax;
    if (outside(_EXP, exp_max)) return range("_EXP", exp_max);
    if (outside(_TICKET, ranges::kGainMax)) return range("_TICKET", ranges::kGainMax);
    if (outside(_DIAMOND, ranges::kGainMax)) return range("_DIAMOND", ranges::kGainMax);
    if (outside(_FEVER_COUNT, ranges::kFeverCountMax)) return range("_FEVER_COUNT", ranges::kFeverCountMax);
    if (outside(_EQUIP_TOWER_QUANTITY, LENGTH::QUANTITY_EQUIP))
        return range("_EQUIP_TOWER_QUANTITY", LENGTH::QUANTITY_EQUIP);
    // Comparing neighbours is enough to find a gap: {true, false, true} fails at i = 2 and names
    // _EQUIP_2. All slots locked passes.
    for (size_t i = 1; i < EQUIP.size(); ++i)
        if (EQUIP[i] && !EQUIP[i - 1])
            return "_EQUIP_" + std::to_string(i) + ": open while the slot before it is locked";
    // Lower RATE values come first, then lower tower indices, which decides the count reported
    // when several are bad.
    for (int32_t r = 0; r < rarity_count; ++r)
        for (int32_t i = 0; i < LENGTH::QUANTITY_TOWER; ++i)
            if (outside(inventory[r][i], ranges::kTowerCountMax))
                return range("_" + std::string(rarity_name(r)) + "_TOWER_" + std::to_string(i),
                             ranges::kTowerCountMax);
    return {};
}

ObjectView::Labels& ObjectView::tower_labels(int32_t rarity) {
    assert(rarity >= 0 && rarity < rarity_count);
    return count_labels[static_cast<size_t>(rarity)];
}

// Takes the same indices as tower_labels and tower_counts, so one rarity and tower index reach a
// cell's count, label and highlight.
ObjectView::Neons& ObjectView::tower_neons(int32_t rarity) {
    assert(rarity >= 0 && rarity < rarity_count);
    return neons[static_cast<size_t>(rarity)];
}

}  // namespace rimguard
