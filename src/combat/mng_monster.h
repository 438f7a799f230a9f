// MNG_MONSTER: the behaviour of one monster body: stats at birth, the walk to the base, arrival
// and re-entry from the rim, slows, stuns, damage over time, and the death that pays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/routine.h"
#include "engine/ui/sprite.h"

namespace rimguard {

class MNG_MONSTER : public SingleTon<MNG_MONSTER> {
  public:
    int STATE_MONSTER = 0;  // MONSTER kind, set by the template
    engine::Ref<engine::Sprite> _HP_BAR;
    engine::Vec3 _ORIGINAL_POS;    // world space: where the monster last entered its lane
    engine::Vec3 _CURRENT_POS;     // pivot space: the body's local position, every frame
    engine::Vec3 _ORIGINAL_ANGLE;  // the pivot's rotation (z: the lane angle), every frame
    float _HP = 0;
    float _HP_FULL = 0;
    float _SPEED = 0;  // world units per second
    float _ORG_SPEED = 0;
    float _DAMAGE = 0;
    int _GOLD = 0;
    int _DEAD_COUNT = 0;
    bool _DEAD = false;
    bool _SLOW = false;
    bool _STUN = false;
    bool _BOSS = false;

    void awake() override;  // a boss or the training puppet joins notable()
    void start() override;  // SET_MONSTER
    // Turns the hit-point bar upright above the body for the pivot's lane; the spawn calls it once
    // its lane is set, so a new monster's bar is never drawn tilted.
    void keep_bar_upright();
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
    void SET_MONSTER();
    void DEATH_MONSTER();
    void CTRL_MONSTER(const std::string& _cc, float _time, float _slow);
    engine::Routine SLOW_MONSTER(float _time, float _slow);
    engine::Routine STUN_MONSTER(float _time);
    engine::Routine DOT_MONSTER(engine::Ref<engine::Node> _object, float _time, float _damage);

    // The arrival at the base (a contact with a collider whose node is tagged "TOWER"): back to
    // the rim on the next lane, the pivot last in monster order, a shield or the base pays.
    void reach_base();
    // The monster pivot (the body's parent), or null.
    engine::Node* pivot() const;
    // The bosses and training puppets alive, in the order they entered the scene: the battle's
    // views look for them here instead of going through the whole crowd.
    static std::vector<MNG_MONSTER*> notable();

  private:
    bool notable_ = false;
    float bar_fill_ = -1;  // the fill last given to the bar
    // Of this thread's game, as the engine is.
    inline static thread_local std::vector<engine::Ref<MNG_MONSTER>> notable_list_;
};

// Experience of one kill by body name and game mode: the tier's base ("MINION_n": n, "BOSS_n":
// 100 n) times the mode's factor; 0 for other names and for a mode outside the nine.
int32_t kill_experience(std::string_view body_name, int32_t game_mode);

}  // namespace rimguard
