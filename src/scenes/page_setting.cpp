// The side menu's settings page "MENU_SETTING": the sound switch, save and leave, restart and
// the way back to the lobby, each a button of MNG_GAME.
// - The sound switch's text is MNG_OBJECT.LABEL_SOUND's (the pause popup's switch, which the
//   sound rule writes); this page's label copies it each frame while the page is shown.
// - Content between y -520 and y 550 (the menu frame keeps the strips above and below).
#include <string>

#include "battle/mng_game.h"
#include "core/mng_object.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "platform/i18n.h"
#include "scenes/battle_pages.h"
#include "scenes/damage_numbers_switch.h"
#include "scenes/palette.h"
#include "scenes/ui_build.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

class SoundLabelMirror : public Component {
  public:
    void on_enable() override { refresh(); }
    void update() override { refresh(); }

  private:
    void refresh() {
        MNG_OBJECT* o = MNG_OBJECT::H();
        const Label* source = o ? o->LABEL_SOUND.get() : nullptr;
        if (Label* mine = node().get<Label>(); mine && source && source != mine) mine->text = source->text;
    }
};

void with_game(void (MNG_GAME::*action)()) {
    if (MNG_GAME* g = MNG_GAME::H()) (g->*action)();
}

Button* setting_button(Node& page, const std::string& name, float y, const std::string& caption,
                       void (MNG_GAME::*action)()) {
    return make_button(page, name, "UI_BUTTON", {0, y}, {440, 104}, caption, 38,
                       [action](Node&) { with_game(action); });
}

}  // namespace

void build_setting_page(Node& page) {
    Button* sound = setting_button(page, "BUTTON_SOUND", 330, tr("사운드 ON"), &MNG_GAME::SET_MUTE);
    sound->node().find("LABEL")->add<SoundLabelMirror>();
    add_sound_icon(sound->node(), {-160, 0}, 56);
    setting_button(page, "BUTTON_SAVE", 170, tr("저장 후 로비로"), &MNG_GAME::SAVE_GAME);
    make_label(page, "LABEL_SAVE", tr("저장한 전투는 다음에 이어서 할 수 있어요"), {0, 90}, {600, 40}, 26,
               kCaption);
    setting_button(page, "BUTTON_RESTART", -30, tr("다시 시작"), &MNG_GAME::REFRESH_GAME);
    setting_button(page, "BUTTON_LOBBY", -190, tr("로비로 나가기"), &MNG_GAME::CHANGE_SCENE);
    make_label(page, "LABEL_LOBBY", tr("저장하지 않은 진행은 사라져요"), {0, -270}, {600, 40}, 26, kCaption);
    make_damage_numbers_switch(*make_button(page, "BUTTON_DAMAGE_NUMBERS", "UI_BUTTON", {0, -365}, {440, 96},
                                            tr("피해 숫자 OFF"), 36));
    make_label(page, "LABEL_BACK", tr("뒤로 가기 키로 메뉴를 닫을 수 있어요"), {0, -462}, {600, 36}, 26,
               kCream);
}

}  // namespace rimguard::scenes
