// The battle log on MNG_GAME: short notices for purchases and heals stacked under PARENT_LOG. The
// newest entry is at the bottom, older ones move up 50 units, at most four are on screen, and
// each disappears after 3 seconds of game time.
#include <array>

#include "battle/mng_game.h"
#include "core/mng_object.h"
#include "engine/engine.h"

namespace rimguard {

namespace {

struct LogKind {
    const char* kind;
    engine::Vec3 pos;  // in PARENT_LOG
};

constexpr std::array<LogKind, 5> log_kinds = {{
    {"COMPLETE_MISSION", {275, -225, 0}},
    {"CREATE_TOWER", {275, -225, 0}},
    {"FAIL_GOLD", {275, -225, 0}},
    {"HEAL_FAIL", {195, -225, 0}},
    {"HEAL_TOWER", {275, -225, 0}},
}};

}  // namespace

void MNG_GAME::CREATE_LOG(const std::string& _kind) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    engine::Node* parent = o ? o->PARENT_LOG.get() : nullptr;
    if (!parent) return;
    const size_t count = parent->child_count();
    if (count > 0) {
        // Keep the newest three; the doomed ones go at the end of the frame and move up too.
        if (count > 3)
            for (size_t i = 0; i + 3 < count; ++i) engine::eng().destroy(parent->child(i));
        for (const auto& entry : parent->children()) entry->local_position.y += LOG::LOG_Y_DISTANCE;
    }
    for (const LogKind& k : log_kinds) {
        if (_kind != k.kind) continue;
        engine::Node* entry = engine::eng().instantiate(std::string("Prefab/Log/3_LOG_") + k.kind, parent);
        if (!entry) return;
        o->LOG = entry;
        entry->local_position = k.pos;
        entry->local_rotation = {};
        entry->local_scale = parent->local_scale;
        entry->set_name(k.kind);
        engine::eng().destroy(entry, LOG::LOG_DESTROY);
        return;
    }
}

}  // namespace rimguard
