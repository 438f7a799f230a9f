// The end of a battle on MNG_GAME: the final countdown after round 50, the result sequence that
// fills the result popup step by step (round reached, slots, level, experience with relic 4,
// damage record, tickets, diamonds, the doubling of the gains, the home button) and the home
// button that pays the gains into the profile and returns to the lobby.
// - The result runs once: the fall of the base during the final countdown and the end of the
//   countdown cannot both show it.
// - The steps are 0.75 seconds of game time apart whatever the game speed; a pause stops them, and
//   they go on only while the result popup is open. They write through the popup's view.
// - The home button pays once; count-ups still running when it is pressed stop, so the popup
//   keeps the paid values.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "battle/mng_game.h"
#include "combat/mng_monster.h"
#include "combat/mng_tower.h"
#include "core/mng_exp.h"
#include "core/mng_object.h"
#include "core/mng_relic.h"
#include "core/mng_round.h"
#include "core/number_text.h"
#include "core/profile_keys.h"
#include "core/purchase.h"
#include "core/value_ranges.h"
#include "engine/engine.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "services/cloud_hooks.h"
#include "services/game_services_hooks.h"
#include "services/mng_sound.h"
#include "ui/mng_popup.h"
#include "ui/popup_views.h"

namespace rimguard {

using engine::Label;
using engine::Node;
using engine::Ref;
using engine::Routine;

namespace {

constexpr double kStepSec = 0.75;  // between two steps of the result; not shortened by the game speed
constexpr float kCountSec = 0.01f;
constexpr int kCountRound = 1;
constexpr int kCountGoods = 11;     // tickets and diamonds
constexpr int kCountLarge = 12345;  // experience and damage
constexpr int kCountDoubled = 1;    // the doubling of tickets and diamonds
constexpr float kAchievementScore = 100;
constexpr engine::Color kWonColour{1, 198 / 255.0f, 11 / 255.0f, 1};  // gold
constexpr engine::Color kLostColour{1, 90 / 255.0f, 74 / 255.0f, 1};  // red

// The clear counter of a mode, also the achievement's name: "CLEAR_" + the mode's name; empty for
// a value that is no mode.
std::string clear_key(int32_t mode) {
    const GameMode* m = find_game_mode(mode);
    return m ? rimguard::clear_key(m->name) : std::string();
}

// The best round the mode's battles reached: the round the base fell in, or 50 for a clear.
void record_best_round(const MNG_OBJECT& o, int32_t mode) {
    for (const GameMode& m : game_modes) {
        if (m.value != mode) continue;
        const int32_t reached = std::clamp(o._ROUND_CLEARED ? round_count : o._ROUND + 1, 1, round_count);
        const std::string key = best_round_key(m.name);
        if (platform::profile().get_int(key) < reached) platform::profile().set_int(key, reached);
    }
}

// [SECTION] writing into the popup's parts (any may be missing)

template <class T>
void set_text(const Ref<T>& l, const std::string& text) {
    if (Label* label = l.get()) label->text = text;
}
void show(Node* n, bool on = true) {
    if (n) n->set_active(on);
}
void show(const Ref<Node>& n, bool on = true) {
    show(n.get(), on);
}

// The level row: the level label, the bar's fill and its "current / maximum" (or "MAX") label.
void show_level(ResultPopupView& v) {
    set_text(v.level_number, std::to_string(platform::profile().get_int(profile_key::USER_LEVEL) + 1));
    MNG_EXP* exp = MNG_EXP::H();
    if (!exp) return;
    if (engine::Sprite* fill = v.exp_fill.get())
        fill->fill_amount = exp->_USER_MAX_EXP > 0 ? static_cast<float>(exp->_USER_CUR_EXP) /
                                                         static_cast<float>(exp->_USER_MAX_EXP)
                                                   : 0.0f;
    set_text(v.exp_text, exp->_USER_LEVEL >= BALANCE::LEVEL_MAX
                             ? std::string("MAX")
                             : grouped(exp->_USER_CUR_EXP) + " / " + grouped(exp->_USER_MAX_EXP));
}

// The damage on the training puppet: the monster under the first child of PARENT_MONSTER.
int32_t puppet_damage(MNG_OBJECT& o) {
    Node* pivot = o.PARENT_MONSTER ? o.PARENT_MONSTER->child(0) : nullptr;
    MNG_MONSTER* puppet = pivot ? pivot->get_in_children<MNG_MONSTER>(true) : nullptr;
    if (!puppet) return 0;  // no puppet, no record
    return BALANCE::HP_PUPPET - static_cast<int32_t>(std::trunc(puppet->_HP));
}

// The relic 4 bonus: E + trunc(E x stat). In double, so that large totals keep every unit; the
// stat is a float a hair above its decimal value, so whole products stay whole.
int32_t with_relic_bonus(int32_t exp) {
    MNG_RELIC* relic = MNG_RELIC::H();
    const double stat = relic ? static_cast<double>(relic->GET_RELIC_STAT(relic_level_key(4))) : 0.0;
    const double bonus = std::trunc(static_cast<double>(exp) * stat);  // kept within the profile's range
    return ranges::add_within(exp, static_cast<int64_t>(std::min(bonus, double{ranges::kProfileMax})), 0,
                              ranges::kProfileMax);
}

int32_t doubled(int32_t gain) {
    return ranges::times_within(gain, 2, 0, ranges::kProfileMax);
}

int32_t add_to_profile(const char* key, int32_t amount) {
    platform::ProfileStore& store = platform::profile();
    const int32_t total = ranges::profile_plus(store.get_int(key), amount);
    store.set_int(key, total);
    return total;
}

}  // namespace

// [SECTION] the final countdown and the result sequence

Routine MNG_GAME::INIT_RESULT(float _time) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) co_return;
    if (_time > 0) {  // one tick of the final countdown
        co_await engine::wait(1.0f / speed());
        if (!(o = MNG_OBJECT::H())) co_return;
        tick_countdown(*o);
        start_routine(INIT_RESULT(o->_CURRENT_TIMER));
        co_return;
    }
    if (_time < 0 || o->_GAME_OVER) co_return;

    const Ref<MNG_GAME> self(this);
    open_result();  // step 1: _GAME_OVER, the popup, the clear counter
    MNG_POPUP* popups = MNG_POPUP::H();
    const Ref<Node> popup(popups ? popups->POPUP_RESULT.get() : nullptr);
    const Ref<Node> badge(popups ? popups->POPUP_MAX.get() : nullptr);
    ResultPopupView* v = view_of<ResultPopupView>(popup);
    if (!v) co_return;  // no popup to fill, and no home button to pay the gains
    auto count = [&](const Ref<Label>& target, const std::string& before, int32_t from, int32_t to,
                     int step) {
        if (Label* l = target.get()) start_routine(COUNT_NUMBER(l, kCountSec, before, "", from, to, step));
    };

    // Steps 2 .. 10, each after kStepSec of game time while the popup is open and the battle there.
    const std::array<std::function<void()>, 9> steps = {
        // Step 2: the heading says whether the battle was won or lost
        [&] {
            show(v->title);
            const int32_t round = o->_ROUND_CLEARED ? o->_ROUND : o->_ROUND + 1;
            set_text(v->outcome, o->_ROUND_CLEARED ? platform::tr("승리!") : platform::tr("패배"));
            set_text(v->outcome_detail,
                     o->_ROUND_CLEARED
                         ? platform::trf("{round} 라운드를 모두 막아냈습니다", {{"round", round}})
                         : platform::trf("{round} 라운드에서 기지가 무너졌습니다", {{"round", round}}));
            if (Label* l = v->outcome.get()) l->color = o->_ROUND_CLEARED ? kWonColour : kLostColour;
        },
        // Step 3: the round reached (the round the base fell in, or 50)
        [&] {
            show(v->round);
            count(v->round_reached, "", 0, o->_ROUND_CLEARED ? o->_ROUND : o->_ROUND + 1, kCountRound);
        },
        // Step 4: the slots, locked or open, and the tower in each
        [&] {
            show(v->equip);
            const MNG_TOWER* tower = MNG_TOWER::H();
            for (int i = 0; i < LENGTH::QUANTITY_EQUIP; ++i) {
                if (engine::Sprite* s = v->slots[i].get())
                    s->sprite_name = o->EQUIP[i] ? "SELL_EQUIP" : "SELL_LOCK";
                std::string id = tower ? tower->EQUIP_TOWER[i] : std::string();
                if (id.empty()) id = "NULL";
                if (engine::Sprite* pic = v->towers[i].get()) {
                    pic->sprite_name = id;
                    pic->node().set_active(id != "NULL");  // an empty slot shows no picture
                }
            }
        },
        // Step 5: level and experience before this battle's pay
        [&] {
            show(v->level);
            show_level(*v);
        },
        // Step 6: relic 4's bonus on the experience
        [&] {
            o->_EXP = with_relic_bonus(o->_EXP);
            count(v->exp_gain, "+", 0, o->_EXP, kCountLarge);
        },
        // Step 7: the damage on the puppet, and a new record
        [&] {
            show(v->damage);
            if (o->_ROUND_CLEARED) {
                const int32_t score = puppet_damage(*o);
                count(v->damage_dealt, "+", 0, score, kCountLarge);
                if (platform::profile().get_int(profile_key::USER_DAMAGE) < score) {
                    platform::profile().set_int(profile_key::USER_DAMAGE, score);
                    save_leaderboard_score(platform::profile().get_int(profile_key::USER_DAMAGE));
                    show(badge);
                }
            } else {
                set_text(v->damage_dealt, "-");
            }
        },
        // Step 8: the tickets (a record badge stays until the player leaves)
        [&] {
            show(v->tickets.row);
            set_text(v->tickets.total, grouped(platform::profile().get_int(profile_key::USER_TICKET)));
            count(v->tickets.gain, "+", 0, o->_TICKET, kCountGoods);
        },
        // Step 9: the diamonds, then every gain doubled
        [&] {
            show(v->diamonds.row);
            set_text(v->diamonds.total, grouped(platform::profile().get_int(profile_key::USER_DIAMOND)));
            count(v->diamonds.gain, "+", 0, o->_DIAMOND, kCountGoods);
            const int32_t exp = doubled(o->_EXP), tickets = doubled(o->_TICKET),
                          diamonds = doubled(o->_DIAMOND);
            count(v->exp_gain, "+", o->_EXP, exp, kCountLarge);
            count(v->tickets.gain, "+", o->_TICKET, tickets, kCountDoubled);
            count(v->diamonds.gain, "+", o->_DIAMOND, diamonds, kCountDoubled);
            // The sticker, with what doubled the gains, only when there was something to double.
            show(v->doubled, exp > o->_EXP || tickets > o->_TICKET || diamonds > o->_DIAMOND);
            o->_EXP = exp;
            o->_TICKET = tickets;
            o->_DIAMOND = diamonds;
        },
        [&] { show(v->home); },  // Step 10
    };
    for (const std::function<void()>& step : steps) {
        if (!co_await wait_while_open(kStepSec, popup) || !self || !(o = MNG_OBJECT::H())) co_return;
        step();
    }
}

void MNG_GAME::open_result() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    o->_GAME_OVER = true;  // at once: the towers stop, and nothing starts a second result
    const std::string cleared = o->_ROUND_CLEARED ? clear_key(game_mode()) : "";  // other modes: nothing
    {
        // A snapshot is used up once its battle has ended; in the same write the gains the result
        // will pay are kept as owed, so that they are paid once whenever the program stops.
        platform::ProfileStore& store = platform::profile();
        platform::ProfileBatch batch(store);
        store.set_int(profile_key::SAVED_GAME, SAVED::NULL_);
        if (!cleared.empty()) add_to_profile(cleared.c_str(), 1);
        record_best_round(*o, game_mode());
        keep_unpaid_gains(store,
                          {doubled(with_relic_bonus(o->_EXP)), doubled(o->_TICKET), doubled(o->_DIAMOND)});
    }
    if (MNG_POPUP* popups = MNG_POPUP::H()) popups->OPEN_POPUP_RESULT();
    play_effect("RESULT");
    if (!cleared.empty()) unlock_achievement(cleared, kAchievementScore);
}

// [SECTION] count-ups

Routine MNG_GAME::COUNT_NUMBER(Ref<Label> _target, float _duration, std::string _notice_before,
                               std::string _notice_after, int _current, int _destination, int _increase) {
    const int generation = count_generation;
    int64_t n = _current;  // wide: a step past the destination never wraps round
    for (;;) {
        Label* l = _target.get();
        if (!l || generation != count_generation) co_return;
        const bool done = n >= _destination || _increase <= 0;  // a step that never arrives jumps to the end
        l->text = _notice_before;
        l->text += grouped(done ? static_cast<int64_t>(_destination) : n);
        l->text += _notice_after;
        if (done) co_return;
        co_await engine::wait(_duration);
        n += _increase;
    }
}

// [SECTION] the home button

void MNG_GAME::GET_REWARD() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o || reward_paid) return;  // a second press pays nothing and loads nothing
    reward_paid = true;
    ++count_generation;  // running count-ups stop: the popup shows what was paid

    platform::ProfileStore& store = platform::profile();
    pay_gains(store, {o->_EXP, o->_TICKET, o->_DIAMOND});  // and the owed gains are cleared
    const int32_t tickets = store.get_int(profile_key::USER_TICKET),
                  diamonds = store.get_int(profile_key::USER_DIAMOND);
    o->_EXP = 0;
    o->_TICKET = 0;
    o->_DIAMOND = 0;

    MNG_POPUP* popups = MNG_POPUP::H();
    if (ResultPopupView* v = popups ? view_of<ResultPopupView>(popups->POPUP_RESULT) : nullptr) {
        show_level(*v);
        set_text(v->exp_gain, "+0");
        set_text(v->tickets.gain, "+0");
        set_text(v->diamonds.gain, "+0");
        set_text(v->tickets.total, grouped(tickets));
        set_text(v->diamonds.total, grouped(diamonds));
    }

    upload_profile();  // the cloud backup, when the device is online
    CHANGE_SCENE();    // fade to black, the lobby, fade in
}

}  // namespace rimguard
