// The battle's own controls on MNG_GAME: the pause toggle, the game-speed button, the sound
// switch, the back key and the two ways out of the battle scene (the lobby, a restart).
// The time scale is only ever 0 (paused) or 1; game speed is a factor the battle applies itself.
#include <cmath>

#include "battle/mng_game.h"
#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "core/scene_names.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "platform/audio.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "ui/battle_clock.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"

namespace rimguard {

using engine::Node;
using engine::Sprite;

namespace {

void show(const engine::Ref<Sprite>& s, bool on) {
    if (Sprite* sprite = s.get()) sprite->node().set_active(on);
}

constexpr float kFadeSec = 0.25f;

// The speed button: the next factor and its icon.
struct SpeedStep {
    int32_t from, to;
    const char* icon;
};
constexpr SpeedStep speed_steps[] = {
    {SPEED::X1, SPEED::X2, "ICON_SPEED_X2"},
    {SPEED::X2, SPEED::X3, "ICON_SPEED_X3"},
    {SPEED::X3, SPEED::X4, "ICON_SPEED_X4"},
    {SPEED::X4, SPEED::X1, "ICON_SPEED_X1"},
};

}  // namespace

// [SECTION] pause and speed

void MNG_GAME::SET_PAUSE() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    if (o->_GAME_PLAY == PAUSE::PAUSE) {
        o->_GAME_PLAY = PAUSE::PLAY;
        show(o->SPRITE_PLAY, false);
        show(o->SPRITE_PUASE, true);
        if (MNG_POPUP* popup = MNG_POPUP::H())
            if (Node* pause = popup->POPUP_PAUSE.get()) popup->CLOSE_POPUP(*pause);
    } else if (o->_GAME_PLAY == PAUSE::PLAY) {
        o->_GAME_PLAY = PAUSE::PAUSE;
        show(o->SPRITE_PUASE, false);
        show(o->SPRITE_PLAY, true);
        if (MNG_POPUP* popup = MNG_POPUP::H()) popup->OPEN_POPUP_PAUSE();
    }
    // Paused: time stands still. Resumed: it runs only if nothing else that paused it is open.
    if (o->_GAME_PLAY == PAUSE::PAUSE)
        engine::eng().set_time_scale(0);
    else
        resume_battle_time();
}

void MNG_GAME::CHANGE_SPEED(Sprite& _sprite) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    for (const SpeedStep& step : speed_steps) {
        if (o->_GAME_SPEED != step.from) continue;
        o->_GAME_SPEED = step.to;
        _sprite.sprite_name = step.icon;
        if (auto* button = _sprite.node().get<engine::Button>()) button->set_normal_sprite(step.icon);
        return;
    }
    // A factor outside 1..4 stays as it is.
}

// START_FEVER, the fever button, lives with the fever rules (battle/fever.cpp).

// [SECTION] sound switch

void MNG_GAME::SET_MUTE() {
    platform::Audio& audio = platform::audio();
    const int volume = static_cast<int>(std::trunc(audio.master_volume()));
    if (volume == SOUND::SOUND_ON)
        audio.set_master_volume(SOUND::SOUND_OFF);
    else if (volume == SOUND::SOUND_OFF)
        audio.set_master_volume(SOUND::SOUND_ON);
    REFRESH_MUTE();
}

void MNG_GAME::REFRESH_MUTE() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    engine::Label* label = o ? o->LABEL_SOUND.get() : nullptr;
    if (!label) return;
    const int volume = static_cast<int>(std::trunc(platform::audio().master_volume()));
    if (volume == SOUND::SOUND_ON) label->text = tr("사운드 ON");
    if (volume == SOUND::SOUND_OFF) label->text = tr("사운드 OFF");
}

// [SECTION] back key

void MNG_GAME::update() {
    if (!engine::eng().back_pressed()) return;
    if (platform::profile().get_int(profile_key::USER_TUTORIAL) != TUTORIAL::SAW) return;
    on_back_key();
}

void MNG_GAME::on_back_key() {
    // Over the pause popup the back key resumes, as its resume button does.
    MNG_POPUP* popup = MNG_POPUP::H();
    const Node* pause = popup ? popup->POPUP_PAUSE.get() : nullptr;
    if (pause && pause->active_self()) {
        SET_PAUSE();
        return;
    }
    // The battle menu owns the rule: closed -> settings page; open on settings -> closed.
    if (MNG_MENU* menu = MNG_MENU::H()) menu->on_back_key();
}

// [SECTION] leaving the scene

void MNG_GAME::CHANGE_SCENE() {
    engine::eng().set_time_scale(1);
    engine::eng().fade_load_scene(scenes::kLobbyScene, kFadeSec, kFadeSec);
}

void MNG_GAME::REFRESH_GAME() {
    if (MNG_OBJECT* o = MNG_OBJECT::H()) o->_GAME_PLAY = PAUSE::PLAY;
    engine::eng().set_time_scale(1);
    engine::eng().fade_load_scene(scenes::kBattleScene, kFadeSec, kFadeSec);
}

}  // namespace rimguard
