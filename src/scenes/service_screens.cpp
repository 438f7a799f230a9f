// Layouts of the services' screens: POPUP_ACHIEVEMENT, POPUP_LEADERBOARD, POPUP_VIDEO and
// POPUP_CLOUD_CHOICE, under a UI layer "UI_SERVICES" made last in the scene so they lie on top.
#include "scenes/service_screens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/mng_enum.h"
#include "core/number_text.h"
#include "engine/engine.h"
#include "platform/i18n.h"
#include "scenes/palette.h"
#include "scenes/ui_build.h"
#include "services/context.h"
#include "services/mng_ads.h"
#include "services/mng_gpgs.h"
#include "services/mng_server.h"
#include "services/mng_sound.h"
#include "services/service_screens.h"
#include "services/services_config.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

// Text colour of an achievement row whose unlock date is empty, for both its name and its state.
constexpr Color kLocked = rgb(0x8A8294);
// Tint of the leaderboard row whose key is the player's own board id.
constexpr Color kMine = rgb(0x3A2E12);
// The video clip's layout: the arena's centre and the logo above its rim, clear of each other.
constexpr float kArenaY = -30;
// The arena sprite is 560 high around y -30, so its top edge is at 250. The logo is 234 high, so
// its lower edge is at 455 - 117 = 338, or 328 at the lowest point of its bobbing.
constexpr float kLogoY = 455;

// The services' layer of the loaded scene; made on first use when `make` is set.
Node* layer(bool make = true) {
    // Without an engine there is no scene to draw in; the null result reaches popup() and
    // find_popup(), which pass it on to their callers.
    Engine* e = Engine::current_or_null();
    if (!e) return nullptr;
    Node& root = e->scene_root();
    // The layer is searched by name on each call and no pointer to it is kept, so a change of
    // scene leaves nothing stale here.
    for (auto& c : root.children())
        if (c->alive() && c->name() == "UI_SERVICES") return c.get();
    return make ? make_ui_root(root, "UI_SERVICES") : nullptr;
}

// Looks with layer(false), so merely asking for a popup never creates the UI layer. Null means
// that no scene, no layer or no such popup is there.
Node* find_popup(const char* name) {
    Node* l = layer(false);
    if (!l) return nullptr;
    for (auto& c : l->children())
        if (c->alive() && c->name() == name) return c.get();
    return nullptr;
}

// Removes the popup at once rather than at the end of the frame, so one of the same name can be
// built straight after. Does nothing when it is not open.
void close_popup(const char* name) {
    if (Node* p = find_popup(name)) eng().destroy_now(p);
}

// A popup with a dimmer, a panel and a title; null when there is no scene.
Node* popup(const char* name, const std::string& title, Vec2 panel, float title_y) {
    // A popup opened again replaces the old one, so find_popup() never has two of one name to
    // choose from.
    close_popup(name);
    Node* l = layer();
    if (!l) return nullptr;
    Node* p = make_node(*l, name);
    make_blocker(*p, "DIM", kDim);
    make_sprite(*p, "PANEL", "UI_PANEL", {0, 0}, panel);
    make_label(*p, "LABEL_TITLE", title, {0, title_y}, {panel.x - 80, 70}, 48, kGold, Font::NanumSquareBold);
    return p;
}

// The click handler keeps the bare pointer `popup_name`, not a copy of the text, so callers must
// pass a string that outlives the button, such as a literal.
void close_button(Node& p, const char* popup_name, float y) {
    make_button(p, "BUTTON_CLOSE", "UI_BUTTON", {0, y}, {260, 88}, tr("닫기"), 36,
                [popup_name](Node&) { close_popup(popup_name); });
}

// The screens the services open, drawn by the layouts below.
struct SceneServiceScreens final : services::ServiceScreens {
    bool show_cloud_choice(const USER_INFO& local_info, const USER_RELIC& local_relic,
                           const USER_INFO& cloud_info, const USER_RELIC& cloud_relic) override;
    void close_cloud_choice() override;
    bool cloud_choice_showing() override;
    void show_achievement_screen() override;
    void show_leaderboard_screen() override;
    bool close_lists_at_end_of_frame() override;
    void refresh_leaderboard_screen() override;
    void open_video_overlay() override;
    void update_video_overlay(float fraction) override;
    void close_video_overlay() override;
};

}  // namespace

// The context holds only a pointer, so the object is static and lives until the program ends. A
// repeated call sets the same pointer again.
void install_service_screens() {
    static SceneServiceScreens screens;
    rimguard::services::context().service_screens = &screens;
}

// [SECTION] achievements

void SceneServiceScreens::show_achievement_screen() {
    Node* p = popup("POPUP_ACHIEVEMENT", tr("업적"), {640, 1120}, 480);
    if (!p) return;
    MNG_GPGS* g = MNG_GPGS::H();
    int unlocked = 0;
    // One index serves both tables: achievement_names[i] gives the date and the row's node name,
    // game_modes[i] the caption, so the two must keep the same order. Rows go down in steps of 84
    // for a height of 76; the ninth is at 375 - 84 * 8 = -297.
    for (size_t i = 0; i < achievement_names.size(); ++i) {
        float y = 375 - 84.0f * static_cast<float>(i);
        // An empty date stands for "still locked" and decides the icon, colours and state text
        // below. With no MNG_GPGS every row is therefore shown locked.
        std::string date = g ? g->unlock_date(achievement_names[i]) : "";
        if (!date.empty()) ++unlocked;
        Node* row = make_node(*p, std::string(achievement_names[i]), {0, y});
        make_sprite(*row, "ROW", "RESULT_ROW", {0, 0}, {536, 76});
        make_sprite(*row, "ICON", date.empty() ? "ICON_LOCK" : "RECORD_BADGE", {-225, 0}, {48, 48});
        make_label(*row, "LABEL_NAME", trf("{mode} 첫 클리어", {{"mode", tr(game_modes[i].caption)}}),
                   {-45, 0}, {280, 50}, 30, date.empty() ? kLocked : kCream)
            ->align = Align::Left;
        auto* state = make_label(*row, "LABEL_STATE", date.empty() ? tr("잠김") : date, {180, 0}, {160, 44},
                                 26, date.empty() ? kLocked : kGold, Font::NanumGothic);
        state->align = Align::Right;
    }
    // The 9 is part of the translated text and does not follow the size of achievement_names.
    make_label(*p, "LABEL_COUNT", trf("{count} / 9 달성", {{"count", unlocked}}), {0, -364}, {400, 36}, 28,
               kCaption);
    close_button(*p, "POPUP_ACHIEVEMENT", -428);
}

// Returns whether a list was open, so the caller can tell if the key press was used up here.
bool SceneServiceScreens::close_lists_at_end_of_frame() {
    bool closed = false;
    for (const char* name : {"POPUP_ACHIEVEMENT", "POPUP_LEADERBOARD"})
        if (Node* p = find_popup(name)) {
            eng().destroy(p);  // still there for the rest of this frame, so the lobby ignores the same key
            closed = true;
        }
    return closed;
}

// [SECTION] leaderboard

void SceneServiceScreens::show_leaderboard_screen() {
    // The empty "ROWS" node and the status label have to exist before the refresh at the end,
    // which finds both by name and fills them.
    Node* p = popup("POPUP_LEADERBOARD", tr("데미지 순위"), {640, 1120}, 480);
    if (!p) return;
    make_node(*p, "ROWS");
    // Online takes all three: a configuration that allows it, a server object and its database.
    // Otherwise the label says that only the player's own record is shown.
    bool online = services_config().online() && MNG_SERVER::H() && MNG_SERVER::H()->database();
    make_label(*p, "LABEL_STATUS", online ? tr("불러오는 중...") : tr("오프라인: 내 기록만 보입니다"),
               {0, -368}, {540, 36}, 26, kCaption, Font::NanumGothic);
    close_button(*p, "POPUP_LEADERBOARD", -428);
    refresh_leaderboard_screen();
}

// Can be called at any time: it returns without effect when the leaderboard is closed or MNG_GPGS
// is absent. It redraws only the rows and the status text, while the panel and its button stay.
void SceneServiceScreens::refresh_leaderboard_screen() {
    Node* p = find_popup("POPUP_LEADERBOARD");
    MNG_GPGS* g = MNG_GPGS::H();
    if (!p || !g) return;
    Node* rows = find_path(*p, "ROWS");
    if (!rows) return;
    for (auto& c : rows->children()) eng().destroy_now(c.get());
    const std::vector<LeaderboardRow>& all = g->leaderboard();
    const std::string me = g->board_id();
    // `rank` counts from 0 and is shown plus one. The height is passed separately because the last
    // line may hold a rank far below its place in the list.
    auto draw = [&](size_t rank, const LeaderboardRow& r, float y) {
        // An empty board id matches nothing, so a row with an empty key is not taken for the
        // player's.
        bool mine = !me.empty() && r.key == me;
        Node* row = make_node(*rows, "ROW_" + std::to_string(rank + 1), {0, y});
        make_sprite(*row, "ROW", "RESULT_ROW", {0, 0}, {536, 70}, mine ? kMine : Color{});
        make_label(*row, "LABEL_RANK", std::to_string(rank + 1), {-230, 0}, {56, 44}, 30,
                   rank < 3 ? kGold : kCream, Font::NanumSquareBold);
        std::string name = r.name.empty() ? tr("이름 없음") : r.name;
        make_label(*row, "LABEL_NAME", mine ? trf("[FFC60B]{name} (나)[-]", {{"name", name}}) : name,
                   {-65, 0}, {260, 44}, 28, kCream)
            ->align = Align::Left;
        make_label(*row, "LABEL_SCORE", grouped(r.score), {170, 0}, {170, 44}, 28, mine ? kGold : kCream)
            ->align = Align::Right;
    };
    // The top ten; a player below them takes the tenth line with their own rank.
    auto mine = std::find_if(all.begin(), all.end(),
                             [&](const LeaderboardRow& r) { return !me.empty() && r.key == me; });
    // When the player is not in the list this equals all.size(), which is no valid index; the loop
    // checks `mine` against the end before using it.
    const size_t my_rank = static_cast<size_t>(mine - all.begin());
    const size_t lines = std::min<size_t>(all.size(), 10);
    for (size_t i = 0; i < lines; ++i) {
        // Example: a player at index 24 fills line i = 9 with all[24], shown as rank 25 at y 372 -
        // 76 * 9 = -312, and the real tenth is left out. A player at index 9 or above keeps the
        // normal order.
        size_t rank = (i == 9 && mine != all.end() && my_rank > 9) ? my_rank : i;
        draw(rank, all[rank], 372 - 76.0f * static_cast<float>(i));
    }
    // With no row or a single one, the loading or offline text stays.
    if (Node* status = find_path(*p, "LABEL_STATUS"); status && all.size() > 1)
        status->get<Label>()->text = trn("{n}명의 기록", static_cast<long long>(all.size()));
}

// [SECTION] rewarded video

void SceneServiceScreens::open_video_overlay() {
    close_popup("POPUP_VIDEO");
    Node* l = layer();
    if (!l) return;
    Node* p = make_node(*l, "POPUP_VIDEO");
    make_blocker(*p, "DIM", rgb(0x000000));
    Node* clip = make_node(*p, "CLIP");
    make_sprite(*clip, "SKY", "BATTLE_BACKGROUND", {0, 60}, {720, 900});
    make_sprite(*clip, "ARENA", "ARENA_FLOOR", {0, kArenaY}, {560, 560});
    make_sprite(*clip, "BASE", "BASE_TOWER", {0, kArenaY}, {130, 130});
    // Walkers and towers are created at the origin; update_video_overlay() gives them their
    // places.
    const char* walkers[] = {"MINION_1", "MINION_2", "MINION_3", "MINION_4", "BOSS_1"};
    for (int i = 0; i < 5; ++i)
        make_sprite(*clip, "WALKER_" + std::to_string(i), walkers[i], {0, 0}, {70, 70});
    const char* towers[] = {"0_FIREBALL", "2_WATERGUN", "4_STORM"};
    for (int i = 0; i < 3; ++i) make_sprite(*clip, "TOWER_" + std::to_string(i), towers[i], {0, 0}, {90, 90});
    make_sprite(*clip, "LOGO", "LOGO_RIMGUARD", {0, kLogoY}, {270, 234});
    make_label(*clip, "LABEL_CAPTION", "", {0, -360}, {640, 60}, 40, kGold, Font::NanumSquareBold);
    make_label(*p, "LABEL_AD", tr("광고"), {-300, 590}, {100, 44}, 28, kCaption, Font::NanumGothic);
    make_label(*p, "LABEL_TIME", "", {0, 590}, {300, 44}, 28, kCream, Font::NanumGothic);
    make_sprite(*p, "PROGRESS_BACK", "UI_GAUGE_BACK", {0, -520}, {600, 28});
    make_sprite(*p, "PROGRESS_FILL", "UI_GAUGE_FILL", {0, -520}, {600, 28})->fill_amount = 0;
    make_label(*p, "LABEL_HINT", tr("끝까지 보면 유물 뽑기 1회 무료"), {0, -580}, {600, 44}, 28, kCaption,
               Font::NanumGothic);
    // The tap goes to MNG_ADS instead of removing the popup here, so the ad service learns that
    // the video was closed.
    make_button(*p, "BUTTON_VIDEO_CLOSE", "UI_CIRCLE", {300, 590}, {76, 76}, "", 32, [](Node&) {
        if (MNG_ADS* ads = MNG_ADS::H()) ads->CLOSE_VIDEO();
    });
    make_sprite(*find_path(*p, "BUTTON_VIDEO_CLOSE"), "ICON", "ICON_CLOSE", {0, 0}, {44, 44});
    // Places the figures and fills in the caption and time at once, so the overlay does not appear
    // with its sprites piled up at the centre.
    update_video_overlay(0);
}

// Draws the clip purely from `fraction`, with no state kept between calls, so the same value gives
// the same picture and skipped frames do no harm.
void SceneServiceScreens::update_video_overlay(float fraction) {
    Node* p = find_popup("POPUP_VIDEO");
    if (!p) return;
    // Keeps the gauge and the clip time in range. A NaN becomes 0, since fmax returns its other
    // operand.
    fraction = std::fmin(std::fmax(fraction, 0.0f), 1.0f);
    float t = fraction * MNG_ADS::kClipSec;
    if (Node* fill = find_path(*p, "PROGRESS_FILL")) fill->get<Sprite>()->fill_amount = fraction;
    // Rounded up, so 0.4 s left still reads as 1 and 0 appears only at the very end.
    int left = static_cast<int>(std::ceil(MNG_ADS::kClipSec - t));
    if (Node* time = find_path(*p, "LABEL_TIME")) time->get<Label>()->text = trn("{n}초 남음", left);
    // Monsters walk in from the rim; towers turn around the base; the caption changes every 5 s.
    for (int i = 0; i < 5; ++i) {
        Node* w = find_path(*p, "CLIP/WALKER_" + std::to_string(i));
        if (!w) continue;
        // A walk takes 4 s and then starts over at the rim; the walkers are a fifth of it apart.
        // At t = 2, walker 1 has phase 0.5 + 0.2 = 0.7 and stands 280 * 0.3 = 84 from the base.
        float phase = std::fmod(t * 0.25f + i * 0.2f, 1.0f);
        // 1.2566 is a fifth of a full turn in radians, so the five walkers come from evenly spread
        // directions.
        float angle = i * 1.2566f + 0.3f;
        // 280 is half the arena sprite's width: phase 0 is on the rim, and the walker nears the
        // centre as the phase nears 1.
        float r = 280 * (1 - phase);
        w->local_position = {engine::stable_cos(angle) * r, kArenaY + engine::stable_sin(angle) * r, 0};
    }
    for (int i = 0; i < 3; ++i) {
        Node* tower = find_path(*p, "CLIP/TOWER_" + std::to_string(i));
        if (!tower) continue;
        // 2.094 is a third of a full turn, which keeps the three towers evenly spaced; at 0.8
        // radians a second one round takes about 7.9 s.
        float angle = t * 0.8f + i * 2.094f;
        tower->local_position = {engine::stable_cos(angle) * 130, kArenaY + engine::stable_sin(angle) * 130,
                                 0};
    }
    if (Node* logo = find_path(*p, "CLIP/LOGO"))
        logo->local_position = {0, kLogoY + 10 * engine::stable_sin(t * 3), 0};
    // The texts are only marked for translation here; tr() below translates the chosen one.
    const char* captions[] = {tr_mark("몰려오는 몬스터를 막아라!"), tr_mark("같은 타워 셋이면 합성!"),
                              tr_mark("지금 림가드를 즐겨보세요")};
    // The index is held at 2, so from 10 s on the third caption stays however long the clip is,
    // and the array is not overrun.
    if (Node* c = find_path(*p, "CLIP/LABEL_CAPTION"))
        c->get<Label>()->text = tr(captions[std::min(2, static_cast<int>(t / 5))]);
}

void SceneServiceScreens::close_video_overlay() {
    close_popup("POPUP_VIDEO");
}

// [SECTION] keep-which prompt

bool SceneServiceScreens::show_cloud_choice(const USER_INFO& li, const USER_RELIC& lr, const USER_INFO& ci,
                                            const USER_RELIC& cr) {
    // An open prompt is left as it is and false is returned. Without this check popup() would
    // replace it while the player is reading.
    if (find_popup("POPUP_CLOUD_CHOICE")) return false;
    Node* p = popup("POPUP_CLOUD_CHOICE", tr("클라우드 기록"), {660, 860}, 350);
    if (!p) return false;
    make_label(*p, "LABEL_TEXT", tr("이 기기의 기록과 클라우드의 기록이 다릅니다.\n어느 쪽을 남길까요?"),
               {0, 250}, {600, 100}, 28, kCream, Font::NanumGothic);
    // Only what differs, side by side: the same lines in both columns, at most seven.
    const std::vector<RecordDifference> diffs = record_differences(li, lr, ci, cr);
    constexpr size_t kLinesMax = 7;
    auto column = [&](const char* name, float x, const std::string& title, bool local) {
        Node* col = make_node(*p, name, {x, 40});
        make_sprite(*col, "BOX", "RESULT_ROW", {0, 0}, {290, 300});
        make_label(*col, "LABEL_TITLE", title, {0, 115}, {260, 50}, 34, kGold, Font::NanumSquareBold);
        std::string lines;
        for (size_t i = 0; i < diffs.size() && i < kLinesMax; ++i) {
            if (i) lines += "\n";
            // The seventh line turns into a count only when more than seven differ. With 9
            // differences, six are listed and the last line counts 9 - 6 = 3 more; with exactly 7,
            // all are listed.
            if (i + 1 == kLinesMax && diffs.size() > kLinesMax) {
                lines += trf("외 {n}가지", {{"n", diffs.size() - i}});
                break;
            }
            lines += diffs[i].what + " " + (local ? diffs[i].local : diffs[i].cloud);
        }
        make_label(*col, "LABEL_VALUES", lines, {0, -30}, {270, 220}, 24, kCream, Font::NanumGothic);
    };
    column("LOCAL", -155, tr("이 기기"), true);
    column("CLOUD", 155, tr("클라우드"), false);
    // Both buttons only hand the choice to MNG_SERVER and do not remove the prompt themselves.
    // There is no close button, so the prompt offers no way to put the choice off.
    make_button(*p, "BUTTON_KEEP_LOCAL", "UI_BUTTON", {-155, -230}, {290, 96}, tr("이 기기 기록 유지"), 30,
                [](Node&) {
                    if (MNG_SERVER* s = MNG_SERVER::H()) s->KEEP_LOCAL();
                });
    make_button(*p, "BUTTON_KEEP_CLOUD", "UI_BUTTON", {155, -230}, {290, 96}, tr("클라우드 기록 받기"), 30,
                [](Node&) {
                    if (MNG_SERVER* s = MNG_SERVER::H()) s->KEEP_CLOUD();
                });
    make_label(*p, "LABEL_WARN", tr("남기지 않은 쪽의 기록은 사라집니다"), {0, -330}, {600, 40}, 26, kCaption,
               Font::NanumGothic);
    return true;
}

void SceneServiceScreens::close_cloud_choice() {
    close_popup("POPUP_CLOUD_CHOICE");
}

// Answers from the scene's nodes rather than a flag, so it also turns false when the scene holding
// the prompt goes away.
bool SceneServiceScreens::cloud_choice_showing() {
    return find_popup("POPUP_CLOUD_CHOICE") != nullptr;
}

}  // namespace rimguard::scenes
