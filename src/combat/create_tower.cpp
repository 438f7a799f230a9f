// MNG_TOWER::CREATE_TOWER: the two overloads that turn one firing slot into a shot node under
// PARENT_TOWER at the arena centre, fill its projectile behaviour and run its target search.
// - Eight arguments: the flying shots (SHOOTING, SPLASH, PENETRANCE, GHOST, BOOMERANG), grown by
//   the relic size bonus. Six arguments: beams, explosions (behaviour on the first child, whose
//   sprite and collider start switched off) and the satellite ring (no search).
#include "combat/mng_tower.h"
#include "combat/shot_support.h"
#include "combat/tower_boomerang.h"
#include "combat/tower_flash.h"
#include "combat/tower_ghost.h"
#include "combat/tower_penetrance.h"
#include "combat/tower_satellite.h"
#include "combat/tower_shooting.h"
#include "combat/tower_splash.h"
#include "core/mng_object.h"
#include "engine/engine.h"
#include "engine/ui/sprite.h"

namespace rimguard {

namespace {

// The new shot under PARENT_TOWER at its origin, unturned, named, kept in MNG_OBJECT.SKILL.
engine::Node* create_shot(const std::string& path, const std::string& name, engine::Vec3 scale) {
    MNG_OBJECT* object = MNG_OBJECT::H();
    if (!object || !object->PARENT_TOWER) return nullptr;
    engine::Node* shot = engine::eng().instantiate(path, object->PARENT_TOWER.get());
    object->SKILL = shot;
    if (!shot) return nullptr;
    shot->local_position = {};
    shot->local_rotation = {};
    shot->local_scale = scale;
    shot->set_name(name);
    return shot;
}

// Sets the targeting fields every searching behaviour shares.
template <class B>
B* aim(engine::Node& n, float speed, float distance, float damage) {
    B* b = n.get<B>();
    if (!b) return nullptr;
    MNG_OBJECT* object = MNG_OBJECT::H();
    b->PARENT_TOWER = object->PARENT_TOWER;
    b->PARENT_MONSTER = object->PARENT_MONSTER;
    b->_SPEED = speed;
    b->_DISTANCE = distance;
    b->_DAMAGE = damage;
    return b;
}

}  // namespace

void MNG_TOWER::CREATE_TOWER(const std::string& _type, const std::string& _name, const std::string& _path,
                             float _speed, float _distance, float _damage, float _splash_damage,
                             float _death_time) {
    MNG_OBJECT* object = MNG_OBJECT::H();
    if (!object || !object->PARENT_TOWER) return;
    engine::Vec3 tower_scale = object->PARENT_TOWER->local_scale;
    engine::Node* shot = create_shot(_path, _name, shots::grown(tower_scale, shots::size_bonus()));
    if (!shot) return;
    if (_type == "SHOOTING") {
        if (auto* b = aim<TOWER_SHOOTING>(*shot, _speed, _distance, _damage)) b->FIND_TARGET();
    } else if (_type == "SPLASH") {
        if (auto* b = aim<TOWER_SPLASH>(*shot, _speed, _distance, _damage)) {
            b->_SPLASH_DAMAGE = _splash_damage;
            b->FIND_TARGET();
        }
    } else if (_type == "PENETRANCE") {
        if (auto* b = aim<TOWER_PENETRANCE>(*shot, _speed, _distance, _damage)) {
            b->_DEATH_TIME = _death_time;
            b->FIND_TARGET();
        }
    } else if (_type == "BOOMERANG") {
        if (auto* b = aim<TOWER_BOOMERANG>(*shot, _speed, _distance, _damage)) {
            b->_DEATH_TIME = _death_time;
            b->FIND_TARGET();
        }
    } else if (_type == "GHOST") {
        if (auto* b = aim<TOWER_GHOST>(*shot, _speed, _distance, _damage)) {
            b->_DEATH_TIME = _death_time;
            b->_GHOST_DAMAGE = _splash_damage;
            b->FIND_TARGET();
        }
    }
}

void MNG_TOWER::CREATE_TOWER(const std::string& _type, const std::string& _name, const std::string& _path,
                             float _distance, float _damage, float _death_time) {
    MNG_OBJECT* object = MNG_OBJECT::H();
    if (!object || !object->PARENT_TOWER) return;
    engine::Vec3 t = object->PARENT_TOWER->local_scale;
    float r = shots::size_bonus();
    engine::Node* shot = create_shot(_path, _name, t);
    if (!shot) return;

    bool beam = _name == "BEAM" || _name == "FIREBREATH";
    if (beam || _name == "EXPLOSION") {
        // Beams grow in length only, by twice the bonus; blasts grow evenly.
        engine::Vec3 part_scale = beam ? engine::Vec3{t.x + 2 * r, t.y, t.z} : shots::grown(t, r);
        for (const auto& child : shot->children()) child->local_scale = part_scale;
        if (engine::Node* first = shot->child(0)) {
            if (auto* sprite = first->get<engine::Sprite>()) sprite->set_enabled(false);
            if (auto* collider = first->get<engine::Collider>()) collider->set_enabled(false);
        }
    }

    if (_type == "FLASH") {
        engine::Node* first = shot->child(0);
        TOWER_FLASH* flash = first ? first->get<TOWER_FLASH>() : nullptr;
        if (!flash) return;
        flash->PARENT_TOWER = object->PARENT_TOWER;
        flash->PARENT_MONSTER = object->PARENT_MONSTER;
        flash->_DISTANCE = _distance;
        flash->_DAMAGE = _damage;
        flash->_DEATH_TIME = _death_time;
        flash->FIND_TARGET();
    } else if (_type == "SATELLITE") {
        for (const auto& child : shot->children()) child->local_scale = shots::grown(t, r);
        if (auto* ring = shot->get<TOWER_SATELLITE>()) {
            ring->_SPEED = _distance;  // the record's turning speed travels in the distance's place
            ring->_DAMAGE = _damage;
            ring->_DEATH_TIME = _death_time;
        }
    }
}

}  // namespace rimguard
