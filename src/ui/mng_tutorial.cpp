// The tutorial routine, the typing routine, the step control and the end of the tutorial.
// - While a text types the game runs (time scale 1, _GAME_PLAY PLAY); once it is complete the
//   game is frozen (time scale 0, _GAME_PLAY PAUSE) until the press that starts the next step.
// - Stage n of a text (its first n UTF-16 units) is due 0.025 s of game time after stage n - 1;
//   a frame that passes several due times shows the last of them, so a text of L units takes
//   0.5 + 0.025 x (L + 1) seconds whatever the frame rate.
// - The end writes "USER_TUTORIAL" 1 before the fade to the lobby, and takes no snapshot.
#include "ui/mng_tutorial.h"

#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "core/scene_names.h"
#include "engine/engine.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "ui/mng_popup.h"

namespace rimguard {

using engine::Node;

namespace tutorial {

const std::array<std::string_view, kStepCount> kStepTexts = {
    tr_mark("먼저 타워뽑기 버튼을 눌러주세요.\n타워는 10골드에 뽑으실 수 있습니다."),
    tr_mark("장착을 위해 메뉴 버튼을 눌러주세요."),
    tr_mark("첫번째 타워를 클릭해 주세요."),
    tr_mark("장착 버튼을 눌러보세요!"),
    tr_mark("다시 첫번째 타워를 클릭해 주세요."),
    tr_mark("이번엔 합성 버튼을 눌러보세요.\n같은 타워가 3개 모이면 합성할 수 있습니다!"),
    tr_mark("더욱더 강력한 타워가 나왔네요?\n이제 상단 강화 메뉴를 눌러보세요!"),
    tr_mark("타워를 강화해 봅시다!"),
    tr_mark("강화를 적절히 이용하면 도움이 될겁니다!\n이제 상단 상점 메뉴를 눌러보세요!"),
    tr_mark("이곳에선 티켓을 소모해 타워를 사거나,\n다이아로 타워를 영구 강화할 수 있습니다.\n이제 상단 미션 "
            "메뉴를 "
            "눌러보세요!"),
    tr_mark("주어지는 미션을 깨면, 골드를 획득 합니다!\n마지막으로 뒤로가기 버튼을 눌러주세요!"),
    tr_mark("이런!! 체력이 별로 없네요..\n체력 회복 버튼을 눌러, HP를 회복해 보세요!"),
    tr_mark("회복은 15골드를 사용하여 10을 회복합니다.\n게임 중 급할때 사용하시면 유용합니다."),
    tr_mark("피버 게이지가 가득 찼네요?\n피버 버튼을 한번 눌러보세요!"),
    tr_mark("피버는 사용 라운드에 골드를 2배씩 얻습니다.\n사용 후 게이지를 채우면 다시 활성화 됩니다."),
    tr_mark("해당 기능은\n몬스터 및 보스의 정보를 확인할 수 있습니다."),
    tr_mark("해당 기능은\n게임 플레이 속도를 조절할 수 있습니다."),
    tr_mark("해당 기능은\n게임 멈추거나 다시 플레이 할 수 있습니다."),
    tr_mark(
        "이것으로 튜토리얼을 모두 마치겠습니다.\n튜토리얼은 (메인메뉴 - 설정) 에서 다시 플레이 가능합니다."),
};

bool answered_by_next(int step) {
    return step == 12 || (step >= 14 && step <= 17);
}

}  // namespace tutorial

// [SECTION] UTF-16 units of a UTF-8 text

namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead`, and its UTF-16 units; a byte
// that starts no sequence (or a sequence cut short) is one byte and one unit.
struct Sequence {
    size_t bytes;
    int units;
};

Sequence sequence_at(std::string_view s, size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    size_t bytes = 1;
    if (lead >= 0xF0 && lead < 0xF8)
        bytes = 4;
    else if (lead >= 0xE0)
        bytes = lead < 0xF0 ? 3 : 1;
    else if (lead >= 0xC0)
        bytes = 2;
    if (at + bytes > s.size()) return {1, 1};
    for (size_t i = 1; i < bytes; ++i)
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return {1, 1};
    return {bytes, bytes == 4 ? 2 : 1};
}

}  // namespace

int utf16_length(std::string_view utf8) {
    int units = 0;
    for (size_t at = 0; at < utf8.size();) {
        const Sequence seq = sequence_at(utf8, at);
        units += seq.units;
        at += seq.bytes;
    }
    return units;
}

std::string utf16_prefix(std::string_view utf8, int units) {
    size_t at = 0;
    int taken = 0;
    while (at < utf8.size()) {
        const Sequence seq = sequence_at(utf8, at);
        if (taken + seq.units > units) break;
        taken += seq.units;
        at += seq.bytes;
    }
    return std::string(utf8.substr(0, at));
}

// [SECTION] the routines

namespace {

void show(const engine::Ref<Node>& n, bool on) {
    if (Node* node = n.get()) node->set_active(on);
}

void set_play(int32_t play) {
    if (MNG_OBJECT* o = MNG_OBJECT::H()) o->_GAME_PLAY = play;
    engine::eng().set_time_scale(static_cast<float>(play));
}

}  // namespace

engine::Routine MNG_TUTORIAL::START_TUTORIAL() {
    if (MNG_OBJECT* o = MNG_OBJECT::H()) o->_CURRENT_TIMER = tutorial::kHeldTimer;
    if (MNG_POPUP* popup = MNG_POPUP::H()) popup->OPEN_POPUP_TUTORIAL();
    for (int i = 0; i < tutorial::kStepCount; ++i) {
        if (i > 0) show(_STEP[i - 1], false);
        show(_STEP[i], true);
        awaited_step_ = i;
        stop_routine(typing_);
        const std::string korean(tutorial::kStepTexts[i]);
        typing_ = start_routine(START_TYPING(tr(korean), utf16_length(korean)));
        begin_step(i);
        // The press of step i raises the count to i + 1 (never further: see CTRL_STEP).
        co_await engine::wait_until([this, i] { return _TUTORIAL_STATE > i; });
    }
    // Step 18 is never left here: its press ends the tutorial in CTRL_STEP.
}

void MNG_TUTORIAL::begin_step(int step) {
    switch (step) {
        case 3:
            // The first equip slot of the tower page shows the tower the player is about to equip.
            if (MNG_OBJECT* o = MNG_OBJECT::H())
                if (engine::Sprite* slot = o->SPRITE_EQUIP[0].get())
                    if (Node* tower = slot->node().find("3_SPRITE")) {
                        tower->set_active(true);
                        if (auto* sprite = tower->get<engine::Sprite>()) sprite->sprite_name = "0_FIREBALL";
                    }
            break;
        case 11:
            show(_HP, true);
            break;
        case 12:
            show(_HP, false);
            show(_BUTTON_NEXT, true);
            break;
        case 13:
            show(_BUTTON_NEXT, false);
            break;
        case 14:
            show(_BUTTON_NEXT, true);
            break;
        case 18:
            show(_BUTTON_NEXT, false);
            break;
        default:
            break;
    }
}

engine::Routine MNG_TUTORIAL::START_TYPING(std::string _notice, int _paced_units) {
    set_play(PAUSE::PLAY);
    lock_step_buttons(true);
    co_await engine::wait(tutorial::kTypingDelaySec);
    _TARGET_TEXT = std::move(_notice);
    const int length = utf16_length(_TARGET_TEXT);
    const int paced = _paced_units < 0 ? length : _paced_units;
    const double begin = engine::eng().time();
    for (int n = 0; n <= length; ++n) {
        _CUR_TEXT = utf16_prefix(_TARGET_TEXT, n);
        if (engine::Label* label = _FULL_TEXT.get()) label->text = _CUR_TEXT;
        const double done = length > 0 ? static_cast<double>(n) * paced / length : 0.0;
        const double due = begin + tutorial::kStageSec * (done + 1);
        if (engine::eng().time() + 1e-6 < due)
            co_await engine::wait_until([due] { return engine::eng().time() + 1e-6 >= due; });
    }
    lock_step_buttons(false);
    set_play(PAUSE::PAUSE);
}

void MNG_TUTORIAL::lock_step_buttons(bool locked) {
    for (auto& button : step_buttons)
        if (engine::Button* b = button.get()) b->is_enabled = !locked;
}

// [SECTION] the step control

void MNG_TUTORIAL::CTRL_STEP() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    // A press while the text types does nothing; so does a second press before the routine has
    // shown the next step (the count would run past the step it waits for).
    if (!o || o->_GAME_PLAY != PAUSE::PAUSE || _TUTORIAL_STATE != awaited_step_) return;
    if (_TUTORIAL_STATE == tutorial::kLastStep) {
        end_tutorial();
        return;
    }
    _TUTORIAL_STATE += 1;
}

void MNG_TUTORIAL::end_tutorial() {
    awaited_step_ = -1;  // nothing more to press
    set_play(PAUSE::PLAY);
    platform::profile().set_int(profile_key::USER_TUTORIAL, TUTORIAL::SAW);
    engine::eng().fade_load_scene(scenes::kLobbyScene, 0.25f, 0.25f, {0, 0, 0, 1});
}

}  // namespace rimguard
