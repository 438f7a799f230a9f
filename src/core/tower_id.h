// Tower ids: the thirty towers of the tower table as "<rarity digit>_<NAME>", six per rarity in
// the table's order, plus the rarity names "NORMAL" .. "EPIC", and the lookups between an id and
// its place. "NULL" marks an empty equip slot and is no tower.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/mng_enum.h"
#include "core/tower_table.h"

namespace rimguard {

inline constexpr std::string_view empty_tower_id = "NULL";

// tower_ids[rarity][index], read from the tower table.
inline constexpr std::array<std::array<std::string_view, towers_per_rarity>, rarity_table.size()> tower_ids =
    [] {
        std::array<std::array<std::string_view, towers_per_rarity>, rarity_table.size()> ids{};
        for (size_t k = 0; k < tower_table.size(); ++k)
            ids[k / towers_per_rarity][k % towers_per_rarity] = tower_table[k].id;
        return ids;
    }();

// rarity_names[RATE value]
inline constexpr std::array<std::string_view, rarity_table.size()> rarity_names = [] {
    std::array<std::string_view, rarity_table.size()> names{};
    for (size_t r = 0; r < rarity_table.size(); ++r) names[r] = rarity_table[r].name;
    return names;
}();

static_assert(tower_ids[0].size() == LENGTH::QUANTITY_TOWER);
static_assert(rarity_names.size() == RATE::EPIC + 1);

// Where a tower sits: its rarity (RATE value) and its index within the rarity.
struct TowerPlace {
    int32_t rarity;
    int32_t index;
};

// The place of a tower id; none for "NULL" and for any text that is not one of the thirty.
constexpr std::optional<TowerPlace> find_tower(std::string_view id) {
    for (int32_t r = 0; r < static_cast<int32_t>(tower_ids.size()); ++r)
        for (int32_t i = 0; i < static_cast<int32_t>(tower_ids[r].size()); ++i)
            if (tower_ids[r][i] == id) return TowerPlace{r, i};
    return std::nullopt;
}

// Rarity and index of a tower id, -1 when it is none of the thirty.
constexpr int32_t tower_rarity(std::string_view id) {
    auto p = find_tower(id);
    return p ? p->rarity : -1;
}
constexpr int32_t tower_index(std::string_view id) {
    auto p = find_tower(id);
    return p ? p->index : -1;
}

// The id at a place; "NULL" when the place is out of range.
constexpr std::string_view tower_id(int32_t rarity, int32_t index) {
    if (rarity < 0 || rarity >= static_cast<int32_t>(tower_ids.size())) return empty_tower_id;
    if (index < 0 || index >= static_cast<int32_t>(tower_ids[rarity].size())) return empty_tower_id;
    return tower_ids[rarity][index];
}

// "NORMAL" .. "EPIC" for a RATE value; empty for any other value.
constexpr std::string_view rarity_name(int32_t rarity) {
    if (rarity < 0 || rarity >= static_cast<int32_t>(rarity_names.size())) return {};
    return rarity_names[rarity];
}

// The RATE value of a rarity name, -1 for any other text.
constexpr int32_t rarity_of_name(std::string_view name) {
    for (int32_t r = 0; r < static_cast<int32_t>(rarity_names.size()); ++r)
        if (rarity_names[r] == name) return r;
    return -1;
}

static_assert(tower_rarity("2_WATERGUN") == RATE::RARE && tower_index("2_WATERGUN") == 3);

}  // namespace rimguard
