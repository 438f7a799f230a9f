// The spawns of MNG_GAME: a minion of the round's band, a round's boss, the training puppet after
// round 50 (with the final countdown), the gift box, and the info panels that show what the
// coming round brings.
// - A spawned node is a monster pivot placed at the centre of its container, with the container's
//   scale; minions and bosses turn to the next lane: _ANGLE grows by the round's step first, so
//   the first spawn of a round stands at twice the step.
// - Info panels live 3 seconds of game time; while one is on screen PARENT_INFO holds more than
//   its one permanent child and no new panel is shown.
#include <array>
#include <cmath>

#include "battle/mng_game.h"
#include "combat/mng_monster.h"
#include "core/mng_object.h"
#include "core/mng_round.h"
#include "core/number_text.h"
#include "engine/engine.h"
#include "engine/reflect.h"
#include "services/mng_sound.h"

namespace rimguard {

using engine::Label;
using engine::Node;

namespace {

struct Spawn {
    const char* path;
    const char* name;
};

// Minions by round band (_ROUND / 10).
constexpr std::array<Spawn, 5> minion_bands = {{
    {"Prefab/Monster/MINION_1", "MINION_MELEE"},
    {"Prefab/Monster/MINION_2", "MINION_METAL"},
    {"Prefab/Monster/MINION_3", "MINION_WOOD"},
    {"Prefab/Monster/MINION_4", "MINION_DRILL"},
    {"Prefab/Monster/MINION_5", "MINION_SAW"},
}};

struct Boss {
    const char* name;  // also the pivot's name
    const char* path;
    const char* info;  // its info panel template
    int32_t hp;        // before the game-mode percentage
};

constexpr std::array<Boss, 5> bosses = {{
    {"BOSS_1", "Prefab/Monster/BOSS_1", "Prefab/Ui/INFO_BOSS_1", BALANCE::HP_BOSS_00},
    {"BOSS_2", "Prefab/Monster/BOSS_2", "Prefab/Ui/INFO_BOSS_2", BALANCE::HP_BOSS_01},
    {"BOSS_3", "Prefab/Monster/BOSS_3", "Prefab/Ui/INFO_BOSS_3", BALANCE::HP_BOSS_02},
    {"BOSS_4", "Prefab/Monster/BOSS_4", "Prefab/Ui/INFO_BOSS_4", BALANCE::HP_BOSS_03},
    {"BOSS_5", "Prefab/Monster/BOSS_5", "Prefab/Ui/INFO_BOSS_5", BALANCE::HP_BOSS_04},
}};

constexpr const char* kPuppetPath = "Prefab/Monster/PUPPET";
constexpr float kInfoSec = 3;
constexpr float kFinalCountdownSec = 30;
constexpr engine::Vec3 kMonsterInfoPos{150, -175, 0};
constexpr engine::Vec3 kBossInfoPos{150, -423, 0};

bool in_rounds(int32_t round) {
    return round >= 0 && round < round_count;
}

// The value label "LABEL" of the panel's row `row`.
void set_panel_text(Node& panel, const char* row, const std::string& text) {
    Node* r = panel.find(row);
    Node* holder = r ? r->find("LABEL") : nullptr;
    if (Label* l = holder ? holder->get<Label>() : nullptr) l->text = text;
}

}  // namespace

// [SECTION] placing

Node* MNG_GAME::place_spawn(const std::string& path, const std::string& name, Node* parent) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o || !parent) return nullptr;
    Node* n = engine::eng().instantiate(path, parent);
    if (!n) return nullptr;
    o->MONSTER = n;
    n->local_position = {};
    n->local_rotation = {};
    n->local_scale = o->PARENT_MONSTER ? o->PARENT_MONSTER->local_scale : engine::Vec3{1, 1, 1};
    n->set_name(name);
    return n;
}

void MNG_GAME::step_angle(Node& pivot) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_ROUND* r = MNG_ROUND::H();
    if (!o) return;
    if (r && in_rounds(o->_ROUND)) o->_ANGLE += r->ROUND[o->_ROUND]._ANGLE;
    pivot.local_rotation = {0, 0, o->_ANGLE};
    if (Node* body = pivot.child_count() > 0 ? pivot.child(0) : nullptr)
        if (MNG_MONSTER* m = body->get<MNG_MONSTER>()) m->keep_bar_upright();
}

// [SECTION] minions, bosses, the puppet, the gift box

void MNG_GAME::INIT_MONSTER() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o || !in_rounds(o->_ROUND)) return;  // nothing spawns after round 50
    const Spawn& band = minion_bands[o->_ROUND / 10];
    if (Node* n = place_spawn(band.path, band.name, o->PARENT_MONSTER.get())) step_angle(*n);
}

void MNG_GAME::INIT_BOSS(const std::string& _name) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    for (const Boss& b : bosses) {
        if (_name != b.name) continue;
        play_effect("BOSS");
        if (Node* n = place_spawn(b.path, b.name, o->PARENT_MONSTER.get())) step_angle(*n);
        return;
    }
}

void MNG_GAME::INIT_PUPPET() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    place_spawn(kPuppetPath, "PUPPET", o->PARENT_MONSTER.get());  // it stays at rotation 0
    o->_ROUND_CLEARED = true;
    o->_CURRENT_TIMER = kFinalCountdownSec;
    o->_MINUTE = 0;
    o->_SECOND = kFinalCountdownSec;
    if (Label* l = o->LABEL_TIMER.get()) l->text = countdown_text(o->_MINUTE, o->_SECOND);
    start_routine(INIT_RESULT(kFinalCountdownSec));
}

// INIT_BONUS, the gift box, lives with the gift box rules (battle/bonus.cpp).

// [SECTION] info panels

void MNG_GAME::INIT_INFO() {
    if (const MNG_OBJECT* o = MNG_OBJECT::H()) open_info(o->_ROUND, is_boss_round(o->_ROUND));
}

void MNG_GAME::SHOW_INFO() {
    if (const MNG_OBJECT* o = MNG_OBJECT::H()) open_info(o->_ROUND, true);
}

void MNG_GAME::open_info(int32_t round, bool with_boss) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    Node* parent = o->PARENT_INFO.get();
    if (!parent || parent->child_count() != 1) return;  // a panel is still on screen
    if (!in_rounds(round)) return;
    const int mode = game_mode();

    auto open = [&](const std::string& path, engine::Vec3 pos) -> Node* {
        Node* panel = engine::eng().instantiate(path, parent);
        if (!panel) return nullptr;
        o->UI = panel;
        panel->local_position = pos;
        panel->local_rotation = {};
        panel->local_scale = o->PARENT_MONSTER ? o->PARENT_MONSTER->local_scale : engine::Vec3{1, 1, 1};
        panel->set_name(path.substr(path.rfind('/') + 1));
        engine::eng().destroy(panel, kInfoSec);
        return panel;
    };

    if (Node* panel = open("Prefab/Ui/INFO_MONSTER_" + std::to_string(round / 10 + 1), kMonsterInfoPos)) {
        const MNG_ROUND* r = MNG_ROUND::H();
        const MONSTER_INFO m = r ? r->MONSTER[round] : MONSTER_INFO{};
        set_panel_text(*panel, "3_TITLE", std::to_string(round + 1));
        // Whole hit points, as a player counts them (a mode's percentage leaves fractions).
        set_panel_text(*panel, "3_HP", grouped(std::lround(m._HP * static_cast<float>(mode) / 100.0f)));
        set_panel_text(*panel, "3_SPEED", engine::format_float(m._SPEED * 100.0f));
        set_panel_text(*panel, "3_DAMAGE", engine::format_float(m._DAMAGE));
    }
    // The boss of this round's band of ten (it comes in the band's last round).
    if (with_boss) {
        const Boss& b = bosses[round / 10];
        if (Node* panel = open(b.info, kBossInfoPos)) {
            set_panel_text(*panel, "3_HP", grouped(mode * b.hp / 100));
            set_panel_text(*panel, "3_SPEED", "18");
            set_panel_text(*panel, "3_DAMAGE", "4");
        }
    }
}

}  // namespace rimguard
