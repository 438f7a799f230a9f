// The round loop of MNG_GAME: scheduling a round, its lead-in countdown (a chain of one-second
// ticks), the round banner (a blitz's warns three countdown seconds early), the spawn phase, the
// round clear with its gift, and the base's endless regeneration.
// - Every wait is in game time divided by the game speed read when the wait begins, except the
//   one second between the banner and the first spawn, which the game speed does not shorten.
// - At most one countdown tick is pending: each tick starts the next and ends itself, and reads
//   _CURRENT_TIMER afresh, so another rule may rewrite the timer in between.
// - A spawn phase spawns the quantity of the round that started it; it may still wait after its
//   last spawn while the next round is scheduled, and then spawns nothing more.
#include <cmath>
#include <utility>

#include "battle/mng_game.h"
#include "combat/mng_tower.h"
#include "core/battle_tally.h"
#include "core/mng_object.h"
#include "core/mng_round.h"
#include "core/value_ranges.h"
#include "engine/reflect.h"
#include "engine/ui/tween_fillamount.h"
#include "ui/mng_popup.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard {

using engine::Label;
using engine::Node;
using engine::Routine;
using engine::Sprite;

namespace {

// Countdown seconds before a blitz comes in at which its banner warns of it.
constexpr float kBlitzWarningSec = 3;

void show_kill_count(MNG_OBJECT& o) {
    if (Label* l = o.LABEL_MONSTER.get()) l->text = engine::format_float(o._CURRENT_KILL);
}

}  // namespace

// [SECTION] scheduling and the lead-in

void MNG_GAME::INIT_ROUND() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_ROUND* r = MNG_ROUND::H();
    if (!o || !r || o->_ROUND < 0 || o->_ROUND >= round_count) return;  // no such round to play
    const ROUND_INFO& info = r->ROUND[o->_ROUND];
    o->_CURRENT_TIMER = info._PRE_TIME;
    o->_ANGLE = info._ANGLE;
    if (info._BLITZ && info._PRE_TIME > 0 &&
        info._PRE_TIME <= kBlitzWarningSec)  // a short lead-in warns at once
        if (MNG_POPUP* popup = MNG_POPUP::H()) popup->OPEN_POPUP_BLITZ();
    start_routine(SET_ROUND(o->_CURRENT_TIMER));
}

Routine MNG_GAME::SET_ROUND(float _time) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) co_return;
    if (Sprite* fx = o->SPRITE_FEVER_EFFECT.get()) fx->node().set_active(false);

    if (_time > 0) {  // one countdown tick
        co_await engine::wait(1.0f / speed());
        if (!(o = MNG_OBJECT::H())) co_return;
        tick_countdown(*o);
        if (o->_CURRENT_TIMER == kBlitzWarningSec)
            if (MNG_ROUND* r = MNG_ROUND::H();
                r && o->_ROUND >= 0 && o->_ROUND < round_count && r->ROUND[o->_ROUND]._BLITZ)
                if (MNG_POPUP* popup = MNG_POPUP::H()) popup->OPEN_POPUP_BLITZ();
        start_routine(SET_ROUND(o->_CURRENT_TIMER));
        co_return;
    }
    if (_time < 0) {  // a lead-in that was not whole skipped past 0: the round never starts
        co_await engine::next_frame();
        co_return;
    }

    // The lead-in is over: the banner now, the first spawn one second later.
    if (MNG_POPUP* popup = MNG_POPUP::H()) popup->OPEN_POPUP_ROUND();
    if (Label* l = o->LABEL_TIMER.get()) l->text = std::to_string(o->_ROUND + 1) + "/50";
    co_await engine::wait(1.0);
    if (!(o = MNG_OBJECT::H())) co_return;

    // The spawn phase.
    INIT_INFO();
    o->_ROUND_STARTED = true;
    const int capacity = shield_capacity();
    o->_SHIELD_COUNT = capacity;
    if (Sprite* s = o->SPRITE_SHIELD.get())
        engine::TweenFillamount::Begin(s->node(), 1.0f / speed(), capacity > 0 ? 1.0f : 0.0f);

    const int round = o->_ROUND;
    MNG_ROUND* r = MNG_ROUND::H();
    ROUND_INFO info;
    if (r && round >= 0 && round < round_count) info = r->ROUND[round];
    o->_CURRENT_KILL = static_cast<float>(info._QUANTITY);
    show_kill_count(*o);
    SET_LEVEL_BONUS("LEVEL_060");
    SET_LEVEL_BONUS("LEVEL_080");

    if (is_boss_round(round) && round >= 0 && round < round_count) {
        const std::string boss = "BOSS_" + std::to_string(round / 10 + 1);
        INIT_BOSS(boss);
        notice_boss_mission(boss);
    }
    open_offer_boxes();  // boxes 2 and 3 from the rounds with index 10 and 20 on
    if (info._BOSS) {
        o->_CURRENT_KILL += 1;
        show_kill_count(*o);
    }

    for (int i = 0; i < info._QUANTITY; ++i) {
        INIT_MONSTER();
        co_await engine::wait(info._SPAWN_TIME / speed());
    }
}

void MNG_GAME::tick_countdown(MNG_OBJECT& o) {
    o._CURRENT_TIMER -= 1;
    o._MINUTE = std::floor(o._CURRENT_TIMER / 60.0f);
    o._SECOND = std::fmod(o._CURRENT_TIMER, 60.0f);
    if (Label* l = o.LABEL_TIMER.get()) l->text = countdown_text(o._MINUTE, o._SECOND);
}

std::string MNG_GAME::countdown_text(float minute, float second) {
    auto two_digits = [](float v) {
        const long n = std::lround(v);
        std::string s = std::to_string(n < 0 ? -n : n);
        if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
        return (n < 0 ? "-" : "") + s;
    };
    return two_digits(minute) + ":" + two_digits(second);
}

// [SECTION] the offer boxes' lock covers

void MNG_GAME::open_offer_boxes() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    // The box of SPRITE_ROLL[k] loses its lock cover "LOCK" from its round on.
    for (const auto& [k, first_round] : {std::pair{2, 10}, std::pair{3, 20}}) {
        if (o->_ROUND < first_round) continue;
        Sprite* offer = o->SPRITE_ROLL[k].get();
        Node* box = offer ? offer->node().parent() : nullptr;
        if (Node* cover = box ? box->find("LOCK") : nullptr) cover->set_active(false);
    }
}

// [SECTION] the boss mission notice

void MNG_GAME::notice_boss_mission(const std::string& _boss) {
    if (MNG_POPUP* popup = MNG_POPUP::H()) start_routine(popup->OPEN_POPUP_NOTICE_MISSION(_boss));
}

// [SECTION] the round clear

void MNG_GAME::round_clear() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    if (o->_CURRENT_KILL == 0 && o->_ROUND_STARTED) {
        o->_ROUND_STARTED = false;
        o->_FEVER_STARTED = false;
        o->_ROUND += 1;
        o->_FEVER_GOLD = 0;
        o->_FEVER_SPEED = 1;  // fever ends with its round
        if (MNG_TOWER* tower = MNG_TOWER::H()) BattleTally::round_cleared(tower->_HP, tower->_HP_MAX);
        for (const char* bonus : {"LEVEL_030", "LEVEL_050", "LEVEL_070", "LEVEL_100"}) SET_LEVEL_BONUS(bonus);

        switch (o->_ROUND) {  // the number of the round just cleared
            case 6:
            case 22:
            case 38:
                INIT_BONUS();
                INIT_ROUND();
                break;
            case 10:
            case 20:
            case 30:
            case 40:
                o->_TICKET += 1;
                o->_DIAMOND += 1;
                INIT_ROUND();
                break;
            case round_count:
                o->_TICKET += 1;
                o->_DIAMOND += 1;
                if (const GameMode* mode = find_game_mode(game_mode())) {
                    o->_TICKET = ranges::gain_plus(o->_TICKET, mode->reward_ticket);
                    o->_DIAMOND = ranges::gain_plus(o->_DIAMOND, mode->reward_diamond);
                }
                INIT_PUPPET();
                break;
            default:
                o->_TICKET += 1;
                INIT_ROUND();
                break;
        }
    }
    REFRESH_GOT_GOODS();
}

// [SECTION] regeneration

Routine MNG_GAME::START_REGEN_HP() {
    for (;;) {
        if (MNG_TOWER* tower = MNG_TOWER::H(); tower && tower->_HP < tower->_HP_MAX) {
            tower->_HP += 1;
            tower->SET_TOWER_HP();
        }
        MNG_OBJECT* o = MNG_OBJECT::H();
        const TOWER_UPGRADE* up = TOWER_UPGRADE::H();
        const float base = o ? o->_HP_REGEN_TIME : static_cast<float>(BALANCE::HP_REGEN_TIME);
        const float level = up ? static_cast<float>(up->_UPGRADE_HP_REGEN) : 0.0f;
        co_await engine::wait((base - 0.5f * level) / speed());
    }
}

}  // namespace rimguard
