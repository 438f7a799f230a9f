// MNG_OBJECT's per-rarity lookups: the five count, label and highlight arrays by RATE value, and
// the count cell of a tower id.
#include "core/mng_object.h"

#include <cassert>

#include "core/tower_id.h"

namespace rimguard {

MNG_OBJECT::Counts& MNG_OBJECT::tower_counts(int32_t rarity) {
    assert(rarity >= RATE::NORMAL && rarity <= RATE::EPIC);
    Counts* by_rate[] = {&NORMAL_TOWER, &MAGIC_TOWER, &RARE_TOWER, &UNIQUE_TOWER, &EPIC_TOWER};
    return *by_rate[rarity];
}

MNG_OBJECT::Labels& MNG_OBJECT::tower_labels(int32_t rarity) {
    assert(rarity >= RATE::NORMAL && rarity <= RATE::EPIC);
    Labels* by_rate[] = {&NORMAL_LABEL, &MAGIC_LABEL, &RARE_LABEL, &UNIQUE_LABEL, &EPIC_LABEL};
    return *by_rate[rarity];
}

MNG_OBJECT::Neons& MNG_OBJECT::tower_neons(int32_t rarity) {
    assert(rarity >= RATE::NORMAL && rarity <= RATE::EPIC);
    Neons* by_rate[] = {&NORMAL_NEON, &MAGIC_NEON, &RARE_NEON, &UNIQUE_NEON, &EPIC_NEON};
    return *by_rate[rarity];
}

int32_t* MNG_OBJECT::tower_count(std::string_view id) {
    auto place = find_tower(id);
    if (!place) return nullptr;
    return &tower_counts(place->rarity)[place->index];
}

}  // namespace rimguard
