// The end of a battle on MNG_GAME: the final countdown after round 50 (one second per
// 1/_GAME_SPEED seconds of game time), then the result. The result sets _GAME_OVER, which stops
// the towers; the result popup with its count-ups and the payment of the gains hang on open_result.
#include "battle/mng_game.h"
#include "core/mng_object.h"

namespace rimguard {

engine::Routine MNG_GAME::INIT_RESULT(float _time) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) co_return;
    if (_time > 0) {  // one tick of the final countdown
        co_await engine::wait(1.0f / speed());
        if (!(o = MNG_OBJECT::H())) co_return;
        tick_countdown(*o);
        start_routine(INIT_RESULT(o->_CURRENT_TIMER));
        co_return;
    }
    if (_time < 0) co_return;
    // The result: set at once, so a second fall of the base in the same frame starts nothing.
    o->_GAME_OVER = true;
    open_result();
}

void MNG_GAME::open_result() {
    // The result popup (round reached, slots, experience, damage record, tickets, diamonds, the
    // doubling of the gains and the home button) comes with the result rules.
}

}  // namespace rimguard
