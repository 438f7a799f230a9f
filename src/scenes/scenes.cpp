// The scene layouts of the intro and the logo scene; the lobby and the battle scene register
// themselves from their own files.
#include "scenes/scenes.h"

#include "battle/battle_state.h"
#include "battle/mng_bonus.h"
#include "combat/combat_state.h"
#include "combat/monster_templates.h"
#include "combat/shot_templates.h"
#include "core/dont_destroy.h"
#include "core/mng_data.h"
#include "core/mng_enum.h"
#include "core/mng_exp.h"
#include "core/state_fields.h"
#include "core/version.h"
#include "engine/engine.h"
#include "engine/reflect.h"
#include "lobby/mng_main.h"
#include "platform/context.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "scenes/battle_scene.h"
#include "scenes/lobby_scene.h"
#include "scenes/palette.h"
#include "scenes/reward_templates.h"
#include "scenes/scene_flow.h"
#include "scenes/service_screens.h"
#include "scenes/ui_build.h"
#include "services/service_nodes.h"
#include "ui/ui_state.h"
#include "upgrades/upgrades_state.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

void build_intro(Node& root) {
    Node* data = root.create_child("MNG_DATA");
    data->add<MNG_DATA>();
    // Sits on the same node as MNG_DATA, so it is this node that is marked to stay when the intro
    // scene gives way to the next.
    data->add<DontDestroy>();
    build_service_nodes(root);
    Node* ui = make_ui_root(root);
    make_sprite(*ui, "BACKGROUND", "", {0, 0}, {720, 1280}, rgb(0x000000));
    root.create_child("MNG_INTRO")->add<MNG_INTRO>();
}

// "화면을 터치하세요" only while a touch goes on: not while the profile notice takes the taps,
// nor once the fade to the lobby has begun.
class TouchHintView : public Component {
  public:
    Ref<Label> hint;

    void update() override {
        Label* l = hint.get();
        if (!l || !node().parent()) return;
        const bool notice = find_path(*node().parent(), "NOTICE_PROFILE") != nullptr;
        l->node().set_active(!notice && !eng().fading());
    }
};

void build_logo(Node& root, const SceneContext& ctx) {
    Node* ui = make_ui_root(root);
    make_sprite(*ui, "BACKGROUND", "LOGO_BACKGROUND", {0, 0}, {720, 1280});
    make_button(*ui, "BUTTON_LOGO", "", {0, 0}, {720, 1280}, "", 32,
                [](Node&) {
                    if (auto* logo = MNG_LOGO::H()) logo->CHANGE_SCENE();
                })
        ->node()
        .get<Sprite>()
        ->color = rgb(0x000000, 0.0f);
    make_sprite(*ui, "LOGO", "LOGO_RIMGUARD", {0, 150}, {560, 485});
    make_label(*ui, "LABEL_TITLE", tr("림가드"), {0, -210}, {600, 90}, 72, rgb(0xF4E7C5));
    make_label(*ui, "LABEL_SUBTITLE", tr("[FFC60B]둥근 경기장[-]의 중심을 지켜라"), {0, -300}, {640, 60}, 36,
               rgb(0xDDD6C8), Font::NanumSquareBold);
    Label* touch = make_label(*ui, "LABEL_TOUCH", tr("화면을 터치하세요"), {0, -520}, {600, 50}, 28,
                              rgb(0xA9A296), Font::NanumGothic);
    ui->add<TouchHintView>()->hint = touch;
    make_label(*ui, "LABEL_VERSION", std::string("v") + kVersion, {282, -610}, {120, 34}, 22, rgb(0x8C8577),
               Font::NanumGothic)
        ->align = Align::Right;
    if (!ctx.profile_notice.empty()) build_notice_panel(*ui, "NOTICE_PROFILE", ctx.profile_notice);
    root.create_child("MNG_LOGO")->add<MNG_LOGO>();
}

// The notice that a write did not reach the profile: over whatever scene is shown, and kept over
// the next ones until it is closed; one at a time.
void show_unsaved_notice() {
    Engine* e = Engine::current_or_null();
    if (!e || find_path(e->kept_root(), kUnsavedNotice)) return;
    Node* ui = make_ui_root(e->kept_root(), "UI_NOTICE");
    Node* panel = build_notice_panel(*ui, kUnsavedNotice, kUnsavedNoticeText);
    // Closing it takes its own UI root too.
    if (Button* close = panel->find_descendant("BUTTON_CLOSE")->get<Button>())
        close->on_click = [](Node& pressed) {
            Node* root = pressed.parent() ? pressed.parent()->parent() : nullptr;
            if (root) eng().destroy_now(root);
        };
}

}  // namespace

Node* build_notice_panel(Node& ui, const std::string& name, const std::string& text) {
    Node* notice = make_node(ui, name);
    make_blocker(*notice, "DIM", kDim);
    make_sprite(*notice, "PANEL", "UI_PANEL", {0, 0}, {620, 420});
    make_label(*notice, "LABEL_TITLE", tr("알림"), {0, 140}, {560, 60}, 40, rgb(0xFFC60B));
    // one sentence a line: the panel is narrow
    std::string lines = tr(text);
    for (size_t at = lines.find(". "); at != std::string::npos; at = lines.find(". ", at + 2))
        lines.replace(at, 2, ".\n");
    make_label(*notice, "LABEL_NOTICE", lines, {0, 30}, {560, 170}, 32, rgb(0xF4E7C5), Font::NanumGothic);
    make_button(*notice, "BUTTON_CLOSE", "UI_BUTTON", {0, -130}, {260, 90}, tr("확인"), 36,
                [](Node& pressed) {
                    if (Node* n = pressed.parent()) eng().destroy_now(n);
                });
    return notice;
}

void register_scenes(Engine& e, const SceneContext& context) {
    platform::context().unsaved_write_handler = show_unsaved_notice;
    e.register_scene(kIntroScene, build_intro);
    e.register_scene(kLogoScene, [context](Node& root) { build_logo(root, context); });
    register_lobby_scene(e);
    // Each module registers its templates and scenes here, one line each.
    register_shot_templates(e);
    register_monster_templates(e);
    register_battle_scene(e);
    register_reward_templates(e);
    install_service_screens();
}

void register_state_fields(engine::StateRegistry& r) {
    // The calls are only gathered here; each module defines its own fields. A new module needs a
    // line in this list for its fields to reach the registry.
    register_core_state(r);
    register_exp_state(r);
    register_lobby_state(r);
    register_combat_state(r);
    register_battle_state(r);
    register_upgrades_state(r);
    register_rewards_state(r);
    register_ui_state(r);
    register_services_state(r);
    // Each module registers its named fields here, one line each.
}

}  // namespace rimguard::scenes
