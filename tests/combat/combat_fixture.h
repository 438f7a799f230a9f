// CombatTest: a headless battle arena for the combat tests (monsters, towers, shots), stepped in
// fixed 1/60-second frames, with the monster and shot templates registered. It builds the part of the battle
// scene that combat touches, on a memory profile: MNG_OBJECT with its gauges and labels, MNG_ROUND with a
// plain round table, MNG_DATA, MNG_RELIC, TOWER_UPGRADE, TOWER_MISSION, the real MNG_GAME (switched off, so
// its battle start and round loop never run: combat only calls its setters), MNG_TOWER, and the arena: ARENA
// (scale arena::kScale) with PARENT_MONSTER, PARENT_TOWER and the base collider.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/mng_game.h"
#include "combat/arena.h"
#include "combat/mng_monster.h"
#include "combat/mng_tower.h"
#include "combat/monster_templates.h"
#include "combat/shot_templates.h"
#include "core/mng_data.h"
#include "core/mng_object.h"
#include "core/mng_relic.h"
#include "core/mng_round.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "platform/context.h"
#include "platform/profile_store.h"
#include "support/quiet_engine.h"
#include "support/stepping.h"
#include "upgrades/tower_mission.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard::testing {

inline constexpr double kFrame = 1.0 / 60.0;

// Every round: 10 minions of 100 hit points walking 1 world unit a second, 5 damage, 2 gold,
// lanes 30 degrees apart.
inline RoundTables plain_round_tables() {
    RoundTables t;
    for (int i = 0; i < round_count; ++i) {
        t.ROUND[i] = ROUND_INFO{5, is_boss_round(i), 10, 1, 30};
        t.MONSTER[i] = MONSTER_INFO{100, 1, 5, 2};
    }
    return t;
}

class CombatTest : public ::testing::Test {
  protected:
    engine::Engine e{rimguard::testing::quiet_engine_config()};
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();

    MNG_OBJECT* obj = nullptr;
    MNG_ROUND* round = nullptr;
    MNG_DATA* data = nullptr;
    TOWER_UPGRADE* upgrade = nullptr;
    MNG_GAME* game = nullptr;
    MNG_TOWER* tower = nullptr;
    engine::Node* arena = nullptr;
    engine::Node* parent_monster = nullptr;
    engine::Node* parent_tower = nullptr;
    engine::Node* base = nullptr;
    engine::Node* ui = nullptr;

    CombatTest() {
        platform::context().profile = store.get();
        register_monster_templates(e);
        register_shot_templates(e);
        register_log_standins();
        build();
    }
    ~CombatTest() override { platform::context().profile = nullptr; }

    // [SECTION] time
    void frames(int n) { tests::step_frames(e, n, kFrame); }
    void seconds(double s) { tests::step_seconds(e, s); }
    // A frame in which no game time passes: new components start, nothing moves or fires on time.
    void settle() { e.frame(0); }

    // [SECTION] profile
    void set_key(const std::string& key, int value) { store->set_int(key, value); }
    void set_relic(int n, int level) { set_key("RELIC_LEVEL_" + std::to_string(n), level); }

    // [SECTION] monsters
    // Where the template puts a monster's body: minions and bosses on the rim (420 pivot units
    // from the base), the puppet inside the ring.
    static constexpr float kTemplatePlace = -1;

    // A monster from its template under PARENT_MONSTER, on the lane at `angle_deg`; its body
    // stands `from_centre` pivot units from the base, or where the template puts it.
    // SET_MONSTER runs in its first frame (settle() runs it without moving anything).
    engine::Node* spawn(const std::string& path = "Prefab/Monster/MINION_1", float angle_deg = 0,
                        float from_centre = kTemplatePlace) {
        engine::Node* pivot = e.instantiate(path, parent_monster);
        EXPECT_NE(pivot, nullptr) << path;
        if (!pivot) return nullptr;
        pivot->local_rotation = {0, 0, angle_deg};
        if (from_centre >= 0) pivot->child(0)->local_position = {0, -from_centre, 0};
        obj->MONSTER = pivot;
        return pivot;
    }
    // Spawns and starts a monster, then sets its hit points (0 keeps those of SET_MONSTER).
    MNG_MONSTER* spawn_started(float hp = 0, const std::string& path = "Prefab/Monster/MINION_1",
                               float angle_deg = 0, float from_centre = kTemplatePlace) {
        engine::Node* pivot = spawn(path, angle_deg, from_centre);
        settle();
        MNG_MONSTER* m = pivot ? body(pivot) : nullptr;
        if (m && hp > 0) m->_HP = m->_HP_FULL = hp;
        return m;
    }
    static MNG_MONSTER* body(engine::Node* pivot) {
        return pivot && pivot->child(0) ? pivot->child(0)->get<MNG_MONSTER>() : nullptr;
    }
    // Body of the i-th monster in monster order.
    MNG_MONSTER* monster(size_t i) const { return body(parent_monster->child(i)); }
    size_t monster_count() const { return parent_monster->child_count(); }

    // [SECTION] towers
    // Puts a tower id in a slot with the cooldown given.
    void equip(int slot, const std::string& id, float cool = 0) {
        tower->EQUIP_TOWER[slot] = id;
        tower->COOL_TIME[slot] = cool;
    }
    size_t shot_count() const { return parent_tower->child_count(); }

    // [SECTION] the battle log: names of the entries under PARENT_LOG, oldest first
    std::string last_log() const {
        engine::Node* log = obj->PARENT_LOG.get();
        if (!log || log->child_count() == 0) return "";
        return log->child(log->child_count() - 1)->name();
    }
    size_t log_count() const { return obj->PARENT_LOG ? obj->PARENT_LOG->child_count() : 0; }

  private:
    // The five log templates, as bare nodes, when the battle module has not registered its own.
    void register_log_standins() {
        for (const char* kind :
             {"COMPLETE_MISSION", "CREATE_TOWER", "FAIL_GOLD", "HEAL_FAIL", "HEAL_TOWER"}) {
            std::string path = std::string("Prefab/Log/3_LOG_") + kind;
            if (!e.has_template(path))
                e.register_template(
                    path, [kind] { return std::make_unique<engine::Node>(std::string("3_LOG_") + kind); });
        }
    }

    static engine::Label* label(engine::Node& parent, const std::string& name) {
        engine::Node* n = parent.create_child(name);
        n->add<engine::PulseAnimation>();
        return n->add<engine::Label>();
    }
    static engine::Sprite* gauge(engine::Node& parent, const std::string& name) {
        auto* s = parent.create_child(name)->add<engine::Sprite>();
        s->sprite_name = "UI_GAUGE_FILL";
        return s;
    }

    void build() {
        engine::Node& root = e.scene_root();
        engine::Node* managers = root.create_child("MANAGERS");
        data = managers->create_child("MNG_DATA")->add<MNG_DATA>();
        data->_GAME_MODE = BALANCE::MODE_UNRANKED;
        obj = managers->create_child("MNG_OBJECT")->add<MNG_OBJECT>();
        round = managers->create_child("MNG_ROUND")->add<MNG_ROUND>(plain_round_tables());
        managers->create_child("MNG_RELIC")->add<MNG_RELIC>();
        upgrade = managers->create_child("TOWER_UPGRADE")->add<TOWER_UPGRADE>();
        managers->create_child("TOWER_MISSION")->add<TOWER_MISSION>();
        game = managers->create_child("MNG_GAME")->add<MNG_GAME>();
        game->set_enabled(false);  // no battle start, no round loop

        arena = root.create_child("ARENA");
        arena->local_scale = {arena::kScale, arena::kScale, 1};
        parent_monster = arena->create_child("PARENT_MONSTER");
        parent_tower = arena->create_child("PARENT_TOWER");
        base = arena->create_child("BASE");
        base->tag = "TOWER";
        auto* c = engine::Collider::circle(*base, 45);
        c->layer = arena::kLayerBase;
        c->mask = arena::kMaskBase;

        ui = root.create_child("UI_ROOT");
        ui->local_scale = {0.01f, 0.01f, 1};
        obj->PARENT_MONSTER = parent_monster;
        obj->PARENT_TOWER = parent_tower;
        obj->PARENT_LOG = ui->create_child("PARENT_LOG");
        obj->PARENT_INFO = ui->create_child("PARENT_INFO");
        obj->PARENT_INFO->create_child("PERMANENT");
        obj->PARENT_BONUS = ui->create_child("PARENT_BONUS");
        obj->LABEL_MONEY = label(*ui, "LABEL_MONEY");
        obj->LABEL_MONSTER = label(*ui, "LABEL_MONSTER");
        obj->LABEL_TIMER = label(*ui, "LABEL_TIMER");
        obj->LABEL_GOT_TICKET = label(*ui, "LABEL_GOT_TICKET");
        obj->LABEL_GOT_DIAMOND = label(*ui, "LABEL_GOT_DIAMOND");
        obj->SPRITE_FEVER = gauge(*ui, "SPRITE_FEVER");
        obj->SPRITE_SHIELD = gauge(*ui, "SPRITE_SHIELD");

        // MNG_TOWER last among the battle nodes: its battle start reads the profile.
        engine::Node* tn = root.create_child("MNG_TOWER");
        tower = tn->add<MNG_TOWER>();
        tower->LABEL_HP = label(*ui, "LABEL_HP");
        settle();  // every manager starts: MNG_TOWER's battle start, MNG_DATA's seeding
    }
};

}  // namespace rimguard::testing
