// ObjectView: what shows the battle state MNG_OBJECT, the references to the battle scene's
// containers and widgets. They stay empty until the scene supplies them; the battle rules write
// the values of ObjectState into them.
#pragma once

#include <array>
#include <cstdint>

#include "core/mng_enum.h"
#include "core/tower_table.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace rimguard {

struct ObjectView {
    using Labels = std::array<engine::Ref<engine::Label>, LENGTH::QUANTITY_TOWER>;
    using Neons = std::array<engine::Ref<engine::Node>, LENGTH::QUANTITY_TOWER>;

    // [SECTION] inventory cells, [RATE value][tower index]; MNG_OBJECT names the rows
    // NORMAL_LABEL .. EPIC_LABEL and NORMAL_NEON .. EPIC_NEON
    std::array<Labels, rarity_count> count_labels;  // count label of each cell; its parent is the cell
    std::array<Neons, rarity_count> neons;          // highlight of each cell
    // [SECTION] containers
    engine::Ref<engine::Node> PARENT_MONSTER;  // monster pivots; its scale goes to every monster
    engine::Ref<engine::Node> PARENT_TOWER;    // towers and their shots
    engine::Ref<engine::Node> PARENT_LOG;      // battle log entries
    engine::Ref<engine::Node> PARENT_INFO;     // info panels, plus one permanent child
    engine::Ref<engine::Node> PARENT_BONUS;    // the gift box
    engine::Ref<engine::Node> TEMP_EQUIP;      // the inventory cell tapped last
    // [SECTION] widgets
    std::array<engine::Ref<engine::Sprite>, LENGTH::QUANTITY_EQUIP> SPRITE_EQUIP;  // equip slot buttons
    std::array<engine::Ref<engine::Sprite>, 4> SPRITE_ROLL;                        // rolling-shop offers
    engine::Ref<engine::Sprite> SPRITE_PUASE;  // pause icon shown while the game runs (spelled so)
    engine::Ref<engine::Sprite> SPRITE_PLAY;   // pause icon shown while paused
    engine::Ref<engine::Sprite> SPRITE_FEVER;
    engine::Ref<engine::Sprite> SPRITE_SHIELD;
    engine::Ref<engine::Sprite> SPRITE_FEVER_EFFECT;
    std::array<engine::Ref<engine::Label>, 4> LABEL_ROLL;
    engine::Ref<engine::Label> LABEL_EQUIP_PRICE;
    engine::Ref<engine::Label> LABEL_TIMER;
    engine::Ref<engine::Label> LABEL_MONEY;
    engine::Ref<engine::Label> LABEL_MONSTER;
    engine::Ref<engine::Label> LABEL_TICKET;
    engine::Ref<engine::Label> LABEL_DIAMOND;
    engine::Ref<engine::Label> LABEL_GOT_TICKET;
    engine::Ref<engine::Label> LABEL_GOT_DIAMOND;
    engine::Ref<engine::Label> LABEL_SOUND;
    engine::Font FONT_NANUM_SQUARE = engine::Font::NanumSquare;  // font of the mission texts

    // The cells' labels and highlights of a rarity by RATE value; rarity must be 0..4.
    Labels& tower_labels(int32_t rarity);
    Neons& tower_neons(int32_t rarity);
};

}  // namespace rimguard
