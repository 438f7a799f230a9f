// Builders of the eleven monster templates. Sizes are in pivot units (the arena scales them by
// arena::kScale: 100 pivot units are about 81 logical pixels). Each kind has its own sprite; the
// bosses are twice a minion's size, the puppet a large target dummy.
#include "combat/monster_templates.h"

#include <memory>
#include <string>

#include "combat/arena.h"
#include "combat/mng_monster.h"
#include "core/mng_enum.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui/sprite.h"

namespace rimguard {
namespace {

struct MonsterLook {
    const char* name;   // template file, body node name and sprite name
    int32_t kind;       // STATE_MONSTER
    float size;         // sprite width and height
    float radius;       // trigger circle
    float from_centre;  // where the body stands on its lane
};

constexpr MonsterLook looks[] = {
    {"MINION_1", MONSTER::MINION, 62, 26, arena::kRimPivot},
    {"MINION_2", MONSTER::MINION, 64, 27, arena::kRimPivot},
    {"MINION_3", MONSTER::MINION, 66, 28, arena::kRimPivot},
    {"MINION_4", MONSTER::MINION, 66, 28, arena::kRimPivot},
    {"MINION_5", MONSTER::MINION, 68, 29, arena::kRimPivot},
    {"BOSS_1", MONSTER::BOSS_1, 112, 46, arena::kRimPivot},
    {"BOSS_2", MONSTER::BOSS_2, 116, 48, arena::kRimPivot},
    {"BOSS_3", MONSTER::BOSS_3, 120, 50, arena::kRimPivot},
    {"BOSS_4", MONSTER::BOSS_4, 124, 52, arena::kRimPivot},
    {"BOSS_5", MONSTER::BOSS_5, 130, 54, arena::kRimPivot},
    {"PUPPET", MONSTER::PUPPET, 120, 50, kPuppetPivotDistance},
};

std::unique_ptr<engine::Node> build(const MonsterLook& look) {
    auto pivot = std::make_unique<engine::Node>(look.name);
    engine::Node* body = pivot->create_child(look.name);
    body->tag = "MONSTER";
    body->local_position = {0, -look.from_centre, 0};

    auto* sprite = body->add<engine::Sprite>();
    sprite->sprite_name = look.name;
    sprite->size = {look.size, look.size};

    auto* collider = engine::Collider::circle(*body, look.radius);
    collider->layer = arena::kLayerMonster;
    collider->mask = arena::kMaskMonster;

    // The hit-point bar: a dark back and the fill, in a holder the monster keeps upright.
    engine::Node* holder = body->create_child("HP");
    holder->local_position = {0, look.size * 0.5f + 12, 0};
    const float width = look.size * 0.9f;
    auto* back = holder->create_child("HP_BACK")->add<engine::Sprite>();
    back->sprite_name = "MONSTER_HP_BACK";
    back->size = {width + 4, 12};
    auto* bar = holder->create_child("HP_BAR")->add<engine::Sprite>();
    bar->sprite_name = "MONSTER_HP_BAR";
    bar->size = {width, 8};
    bar->fill = engine::FillKind::Horizontal;

    auto* monster = body->add<MNG_MONSTER>();
    monster->STATE_MONSTER = look.kind;
    monster->_HP_BAR = bar;
    return pivot;
}

}  // namespace

void register_monster_templates(engine::Engine& e) {
    for (const MonsterLook& look : looks)
        e.register_template(std::string("Prefab/Monster/") + look.name, [&look] { return build(look); });
}

}  // namespace rimguard
