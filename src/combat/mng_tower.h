// MNG_TOWER: the player's side of a fight: the thirty tower stat records, the ten equip slots
// with their cooldowns, the base's hit points with its label, heal and fall, and the per-frame
// attack scheduler that fires every ready slot.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "combat/tower_records.h"
#include "core/mng_enum.h"
#include "core/singleton.h"
#include "engine/node.h"
#include "engine/ui/label.h"

namespace rimguard {

// A heal costs PRICE::HEAL but needs one gold more than that in hand.
inline constexpr int32_t kHealGoldNeeded = PRICE::HEAL + 1;

// The thirty records (TowerRecords, in roster order) are filled from the authored data when the
// scene starts; MNG_TOWER::H()->FIREBALL and the like read them.
class MNG_TOWER : public SingleTon<MNG_TOWER>, public TowerRecords {
  public:
    std::array<std::string, 10> EQUIP_TOWER{};  // tower id per slot; "NULL" is empty
    std::array<float, 10> COOL_TIME{};          // seconds left; may fall below zero
    engine::Ref<engine::Label> LABEL_HP;
    float _HP = 0;
    float _HP_MAX = 0;

    void awake() override;   // fills the thirty records from the authored data (tower_records())
    void start() override;   // battle start: fresh hit points unless a snapshot is resumed
    void update() override;  // REPEAT_FOREVER
    void SET_TOWER();
    void SET_TOWER_HP();
    void HEAL_TOWER();
    void REPEAT_FOREVER();
    void ATTACK_TOWER();
    void CREATE_TOWER(const std::string& _type, const std::string& _name, const std::string& _path,
                      float _speed, float _distance, float _damage, float _splash_damage, float _death_time);
    void CREATE_TOWER(const std::string& _type, const std::string& _name, const std::string& _path,
                      float _distance, float _damage, float _death_time);
};

// [SECTION] damage and cooldown of a shot (the scheduler, the tower sheet)

// Scaled damage of a record's base value v: (v + v / 100 x P + U) x M, in floats, in this order.
// P: permanent upgrade percentage, U: rarity-upgrade bonus, M: relic-0 factor.
float scaled_damage(float v, float permanent_percent, float upgrade_bonus, float relic_factor);
// Nearest whole number, halves to the even neighbour: 10.5 -> 10, 17.5 -> 18, 3.5 -> 4.
float round_half_even(float x);
// Share of the rarity-upgrade bonus a tower's shots get, by record field: GHOST 0.5, MUSHROOM
// 0.25 (each rounded half to even), every other tower 1.
float upgrade_bonus_factor(std::string_view field);
// Scaled damage of a base value for the tower with this id, with the live P ("SHOP_" + rarity
// in the profile), U (TOWER_UPGRADE.GET_UPGRADE, reduced for the ghost and the mushroom) and M
// (relic 0). An id outside the roster gets v unchanged.
float tower_scaled_damage(std::string_view tower_id, float v);
// A record's cooldown after the relic-1 cut: _TIME - _TIME x stat (0 to 25 % off).
float tower_cool_time(float _time);

}  // namespace rimguard
