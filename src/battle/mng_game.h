// MNG_GAME: the controller of one battle. One class; its member functions live in fourteen files
// named after their concern: battle_start.cpp (the start sequence and its steps), round_loop.cpp
// (lead-in, spawn phase, round clear, regeneration), controls.cpp (pause, speed, sound, back key,
// leaving), waves.cpp (minions, bosses, the puppet, info panels), money.cpp (gold and the gain
// labels), inventory.cpp (the gold draw, the slots and the moves between inventory and slots),
// merge.cpp (merging and selling), rolling_shop.cpp (the ticket shop's offers), fever.cpp,
// bonus.cpp (the gift box's payout), level_bonus.cpp (relic and level perks), snapshot.cpp (saving
// and resuming a battle), result.cpp (final countdown and result), battle_log.cpp (the log
// entries). Beside it in this folder: MNG_BONUS (mng_bonus.cpp), the battle's state fields
// (battle_state.cpp) and the equip ring's refresh (equip_ring_view.cpp).
#pragma once

#include <string>

#include "core/battle_events.h"
#include "core/singleton.h"
#include "engine/node.h"
#include "engine/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace rimguard {

class MNG_OBJECT;

class MNG_GAME : public SingleTon<MNG_GAME, BattleEvents> {
  public:
    // [SECTION] battle start and the round loop
    void start() override;   // the battle start sequence
    void update() override;  // the back key
    void SET_START();
    void INIT_ROUND();
    engine::Routine SET_ROUND(float _time);
    // The round-clear check that ends every monster's death handling.
    void round_clear() override;
    engine::Routine START_REGEN_HP();
    void SET_PAUSE();
    void CHANGE_SPEED(engine::Sprite& _sprite);
    void SET_MUTE();
    void REFRESH_MUTE();
    void CHANGE_SCENE();
    void REFRESH_GAME();

    // [SECTION] steps of the start sequence and of the round loop that belong to other rules. Each does
    // what the battle needs today; the inventory, shop, perks, snapshot and gift box fill them in.
    void INIT_EQUIP();              // slots 0 and 1 open, slot price 10, then SET_EQUIP
    void SET_EQUIP();               // slot buttons show "SELL_EQUIP" or "SELL_LOCK" (when the scene has them)
    void SET_TOWER();               // inventory count labels, then the inventory mission checks
    void INIT_ROLLING();            // four fresh shop offers
    void REFRESH_GOODS() override;  // the profile's ticket and diamond totals into their labels
    void SET_RELIC_BONUS();         // relic 2 adds to each rarity's upgrade level
    void SET_LEVEL_BONUS(const std::string& _bonus);  // the level perks
    void LOAD_SAVE();                                 // resume the session snapshot (snapshot.cpp)
    void INIT_BONUS();         // places "Prefab/Bonus/GIFTBOX" when the template exists
    void REFRESH_GOT_GOODS();  // "+" and the session's ticket and diamond gains
    void START_FEVER();        // the fever button

    // [SECTION] inventory
    // Purchase, slots and the tap flows between inventory and slots (inventory.cpp); merging and
    // selling (merge.cpp); the rolling shop (rolling_shop.cpp). INIT_EQUIP, SET_EQUIP, SET_TOWER,
    // INIT_ROLLING and REFRESH_GOODS above live there too.
    void CREATE_TOWER();  // the draw button: a random NORMAL tower for 10 gold
    // The tutorial's draw: the next CREATE_TOWER gives NORMAL tower `index` rather than a random one.
    void STAGE_DRAW(int32_t index) { staged_draw_ = index; }
    void BUY_EQUIP();                         // the slot purchase popup's confirm button
    void EQUIP_TOWER(engine::Node& _object);  // an inventory cell was tapped
    void EQUIP_TOWER_BUTTON();                // the tower popup's equip button
    void RELEASE_TOWER();                     // the change popup's release button (and merging)
    void CHANGE_TOWER();                      // the change popup's change button
    void MERGE_TOWER();                       // three copies into a random tower of the next rarity
    void SALE_TOWER();                        // one inventory copy for gold
    void SET_ROLLING();                       // the shop's reroll button
    void BUY_ROLLING(engine::Node& _roll);    // an offer box was tapped
    void SERVE_DATA() override;               // the profile goes to the cloud backup when online
    // [SECTION] end of inventory

    // [SECTION] rewards
    // Fever (fever.cpp: START_FEVER above); relic and level perks (level_bonus.cpp:
    // SET_RELIC_BONUS, SET_LEVEL_BONUS above); the gift box (bonus.cpp: INIT_BONUS above); the
    // result sequence and the payment of the gains (result.cpp: INIT_RESULT below).
    void GET_VIDEO_REWARD(engine::Node& _obj);  // the bonus popup's close button "3_CLOSE"
    // Count-up: the label shows _current, then every _duration seconds of game time _increase
    // more, and always ends on _destination, between the two texts.
    engine::Routine COUNT_NUMBER(engine::Ref<engine::Label> _target, float _duration,
                                 std::string _notice_before, std::string _notice_after, int _current,
                                 int _destination, int _increase);
    void GET_REWARD();  // the result's home button: pays the gains once, then the lobby
    // Raised by the home button: count-ups started before it stop without writing again.
    int count_generation = 0;
    bool reward_paid = false;  // the home button has paid; a second press pays and loads nothing
    // [SECTION] end of rewards

    // [SECTION] snapshot
    // Saving and resuming the session (snapshot.cpp; LOAD_SAVE above lives there too).
    // Writes the snapshot into the profile; false, and nothing written, when the battle cannot be
    // resumed (it has ended, or its state is out of range). The battle goes on either way.
    bool AUTO_SAVE();
    // The settings page's save button: saves the session and returns to the lobby; when nothing
    // can be saved the player stays and a notice says so.
    void SAVE_GAME();
    // [SECTION] end of snapshot

    // [SECTION] waves
    void INIT_MONSTER();
    void INIT_BOSS(const std::string& _name);
    void INIT_PUPPET();
    void INIT_INFO();
    // The monster counter's tap: the info panels of the round on show and of its band's boss.
    void SHOW_INFO();

    // [SECTION] gold (the money setter refreshes LABEL_MONEY)
    void SET_MONEY(int _money) override;

    // [SECTION] the end of the battle: final countdown, then the result sequence
    engine::Routine INIT_RESULT(float _time) override;

    // [SECTION] battle log ("FAIL_GOLD", "HEAL_TOWER", ...)
    void CREATE_LOG(const std::string& _kind) override;

    // The game-speed factor that waits divide by: _GAME_SPEED, or 1 when it is not positive.
    static float speed();
    // "MM:SS" of a countdown: minutes with at least two digits, ":" and two-digit seconds.
    static std::string countdown_text(float minute, float second);
    // Shield capacity: the relic stat of "RELIC_LEVEL_5", truncated.
    static int shield_capacity();
    // The chosen game mode's percentage (MNG_DATA._GAME_MODE); 0 when there is no profile manager.
    static int game_mode();

  private:
    // Steps of the start sequence that wait for their own rules.
    void play_battle_music();  // "BGM_GAME" (music)
    void start_tutorial();     // the tutorial routine on a first play
    void on_back_key();        // opens or closes the settings page of the battle menu
    void notice_boss_mission(const std::string& _boss);  // the boss mission notice
    // Offer boxes 2 and 3 lose their lock covers once _ROUND has reached the round with index 10
    // or 20: when such a round starts, and when a battle resumes beyond it.
    void open_offer_boxes();
    void open_result();  // the result popup and its steps
    // Countdown tick shared by the lead-in and the final countdown: one second off, then the
    // minute, second and timer label.
    void tick_countdown(MNG_OBJECT& o);
    // Spawning: a template placed under `parent` with the scale of PARENT_MONSTER, named; null when
    // the container or the template is missing.
    engine::Node* place_spawn(const std::string& path, const std::string& name, engine::Node* parent);
    void step_angle(engine::Node& pivot);
    // The info panel of `round`'s monsters and, when asked, of the boss of its band of ten; none
    // while a panel is still on screen.
    void open_info(int32_t round, bool with_boss);
    int32_t staged_draw_ = -1;  // the next draw's NORMAL tower, or -1 for a random one
};

}  // namespace rimguard
