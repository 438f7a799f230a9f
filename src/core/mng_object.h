// MNG_OBJECT: the shared, mutable state of one battle, a manager of the battle scene. Its values
// (ObjectState: round, gold and gains, countdown, fever and shield, equip slots, inventory counts,
// and the rules they keep) and what shows them (ObjectView: the scene's widgets and containers)
// are two parts of it; the battle rules read and write both directly. The per-rarity rows keep
// their names here (NORMAL_TOWER .. EPIC_NEON) over the arrays indexed by RATE value. Beside them
// it keeps the most recent random draw and the nodes created last, which serve only while the
// rule that set them runs.
#pragma once

#include <cstdint>

#include "core/mng_enum.h"
#include "core/mng_object_state.h"
#include "core/mng_object_view.h"
#include "core/singleton.h"
#include "engine/ui/tween.h"

namespace rimguard {

class MNG_OBJECT : public SingleTon<MNG_OBJECT>, public ObjectState, public ObjectView {
  public:
    // The values alone, to copy or to check.
    const ObjectState& state() const { return *this; }

    // [SECTION] the rows by rarity name: inventory counts, cell labels, cell highlights
    Counts &NORMAL_TOWER = inventory[RATE::NORMAL], &MAGIC_TOWER = inventory[RATE::MAGIC],
           &RARE_TOWER = inventory[RATE::RARE], &UNIQUE_TOWER = inventory[RATE::UNIQUE],
           &EPIC_TOWER = inventory[RATE::EPIC];
    Labels &NORMAL_LABEL = count_labels[RATE::NORMAL], &MAGIC_LABEL = count_labels[RATE::MAGIC],
           &RARE_LABEL = count_labels[RATE::RARE], &UNIQUE_LABEL = count_labels[RATE::UNIQUE],
           &EPIC_LABEL = count_labels[RATE::EPIC];
    Neons &NORMAL_NEON = neons[RATE::NORMAL], &MAGIC_NEON = neons[RATE::MAGIC],
          &RARE_NEON = neons[RATE::RARE], &UNIQUE_NEON = neons[RATE::UNIQUE], &EPIC_NEON = neons[RATE::EPIC];

    // [SECTION] last drawn and last created
    int32_t _RANDOM = 0;                      // the most recent random draw of any battle rule
    engine::Ref<engine::Node> MONSTER;        // node created last by a spawn
    engine::Ref<engine::Node> SKILL;          // node created last by a tower shot
    engine::Ref<engine::Node> LOG;            // battle log entry created last
    engine::Ref<engine::Node> UI;             // info panel created last
    engine::Ref<engine::PulseAnimation> ANI;  // animation last played on a bouncing label
};

static_assert(RATE::EPIC + 1 == rarity_count, "one named row a rarity");

}  // namespace rimguard
