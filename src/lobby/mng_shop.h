// MNG_SHOP: the lobby's relic draw (by a watched rewarded video or for 300 diamonds), the ticket
// packs, and the purchase prompt both use (RESULT_BUY, answered into _BUY_STATE).
// - A draw picks one of the relics below level 5. When none is left the shop is closed
//   (MNG_MAIN.REFRESH_SHOP), and a draw asked for anyway draws nothing and takes nothing.
// - The lobby's nodes come from MNG_MAIN; routines poll the prompt once a frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/mng_enum.h"
#include "core/purchase.h"
#include "core/singleton.h"
#include "core/tower_table.h"
#include "engine/node.h"
#include "engine/routine.h"
#include "platform/i18n.h"

namespace rimguard {

// The video product's caption while the shop is open.
inline constexpr const char* kVideoDrawCaption = tr_mark("광고 보고 무료 뽑기");

// One grade of the relic draw.
struct RelicGrade {
    std::string_view name;  // "NORMAL" .. "EPIC", the rarity's name
    int32_t roll_end;       // rolls below this (and at or above the previous row's) give this grade
    int32_t level;          // the relic level the grade grants
    int32_t reward;         // relic experience of a duplicate
    const char* text;       // "노말 등급"
};
extern const std::array<RelicGrade, 5> relic_grades;
// The grade of a roll in 0..999; null for a roll outside.
const RelicGrade* grade_of_roll(int32_t roll);
const RelicGrade* find_grade(const std::string& name);

// One ticket pack: its node, price in diamonds and tickets given.
struct TicketPack {
    const char* node;
    int32_t price;
    int32_t tickets;
};
extern const std::array<TicketPack, 4> ticket_packs;

class MNG_SHOP : public SingleTon<MNG_SHOP> {
  public:
    int32_t _RANDOM = 0;      // the grade roll, then the drawn relic's index
    std::string _NAME_RELIC;  // "3_RELIC_BOARD_" + the drawn relic's index
    int32_t _BUY_STATE = SHOP::BUY_STAY;

    // While the shop lives it grants the rewards of watched videos ("REWARD_RELIC": VIDEO_DRAW).
    void awake() override;
    void on_destroy() override;

    void BUY_RELIC(engine::Node& _product);
    // One draw of a grade; false when no relic is below level 5 (nothing drawn, nothing shown).
    bool BUY_SET_RELIC(const std::string& _rate);
    void BUY_RELIC_EFFECT();
    void BUY_SELECT(engine::Node& _obj);
    engine::Routine CO_RELIC();
    engine::Routine CO_RELIC_EFFECT();
    void BUY_TICKET(engine::Node& _product);
    engine::Routine CO_TICKET(std::string _product);

    // The free draw of a watched video: roll, draw, redraw and upload; nothing is paid.
    void VIDEO_DRAW();
    // Rolls a grade (0..999 into _RANDOM) and gives its name.
    std::string roll_grade();

  private:
    // After a draw: relic mirrors, the shop and relics redrawn, the profile uploaded.
    void after_draw();
    // One draw paid with `price` (free when it names no currency), as one purchase.
    void draw(Price price);
    // Shows the purchase prompt with a line saying what is bought.
    void open_prompt(const std::string& what);
};

// Is any relic below level 5 (so a draw can end)?
bool any_relic_below_max();

}  // namespace rimguard
