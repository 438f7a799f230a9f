// MNG_MAIN: drawing the profile into the lobby, the popups and notices, the back key, the cloud
// buttons, the rating request and quit.
#include "lobby/mng_main.h"

#include <algorithm>
#include <string>

#include "core/mng_exp.h"
#include "core/mng_relic.h"
#include "core/number_text.h"
#include "core/profile_keys.h"
#include "core/scene_names.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "lobby/mng_shop.h"
#include "platform/audio.h"
#include "platform/browser.h"
#include "platform/i18n.h"
#include "platform/network.h"
#include "platform/profile_store.h"
#include "platform/settings.h"
#include "services/cloud_backup.h"
#include "services/game_services.h"
#include "services/mng_sound.h"

using engine::Node;

namespace rimguard {

namespace {

// The next lobby start follows a language switch (the scene was built anew for it).
thread_local bool rebuilt_for_language = false;  // of this thread's game

// Board tints that REFRESH_ARCHIVE picks from, ahead for a milestone still to come and reached for
// one attained. The divisions by 255.0f turn 0..255 channel values into the 0..1 floats Color
// holds; an integer 255 would make 100 / 255 come out as 0.
constexpr engine::Color kArchiveAhead{1.0f, 100 / 255.0f, 100 / 255.0f, 1.0f};
constexpr engine::Color kArchiveReached{100 / 255.0f, 1.0f, 100 / 255.0f, 1.0f};
constexpr engine::Color kOwned{1, 1, 1, 1};
constexpr engine::Color kNotOwned{0.45f, 0.42f, 0.5f, 0.45f};

// Indexed by the milestone number i, in step with archive_level_text and archive_reached: entry 0
// belongs to level 10, entry 1 to level 20. The texts are looked up through tr only when shown, in
// archive_bonus_text, so moving an entry moves the bonus text to another level.
constexpr std::array<const char*, kArchiveCount> archive_bonus = {
    tr_mark("게임 시작시 장착 슬롯 +2"),      tr_mark("게임 시작시 +50 골드 지급"),
    tr_mark("매 라운드 종료 후 +2 골드"),     tr_mark("게임 시작시 모든 타워 강화 +3"),
    tr_mark("매 라운드 종료 후 +3 골드"),     tr_mark("20 라운드 마다 레어 타워 지급"),
    tr_mark("매 라운드 종료 후 +5 골드"),     tr_mark("30 라운드 마다 유니크 타워 지급"),
    tr_mark("게임 시작시 모든 타워 강화 +7"), tr_mark("50 라운드 마다 +10 다이아 지급"),
};

// Indexed by relic level 0..5. Levels 0 and 1 share the normal gem, so an unowned relic still has
// a sprite name. Callers check the range first and use entry 0 for a level outside it.
constexpr std::array<const char*, 6> gem_by_level = {"OBJECT_GEM_NORMAL", "OBJECT_GEM_NORMAL",
                                                     "OBJECT_GEM_MAGIC",  "OBJECT_GEM_RARE",
                                                     "OBJECT_GEM_UNIQUE", "OBJECT_GEM_EPIC"};

// A reference that resolves to no node is skipped, so callers can pass optional nodes and popups
// without checking them.
void show(const engine::Ref<Node>& n, bool on) {
    if (Node* node = n.get()) node->set_active(on);
}
bool is_open(const engine::Ref<Node>& n) {
    return n.get() && n.get()->active_self();
}
// Switches the node that carries the sprite, not only the Sprite component.
void show(const engine::Ref<engine::Sprite>& s, bool on) {
    if (engine::Sprite* sprite = s.get()) sprite->node().set_active(on);
}
void set_text(const engine::Ref<engine::Label>& l, const std::string& text) {
    if (engine::Label* label = l.get()) label->text = text;
}
// The cast to float comes before the division, since integers would give 0 for every value below
// the requirement: 50 of 200 fills 0.25. A requirement of 0 or less gives an empty bar instead of
// a division by zero.
void set_fill(const engine::Ref<engine::Sprite>& s, int32_t current, int32_t requirement) {
    if (engine::Sprite* sprite = s.get())
        sprite->fill_amount =
            requirement > 0 ? static_cast<float>(current) / static_cast<float>(requirement) : 0.0f;
}
int32_t profile_int(const std::string& key) {
    return platform::profile().get_int(key);
}

}  // namespace

// Milestone i stands for the level as the player sees it, counted from 1: i = 0 gives 10, i = 4
// gives 50.
std::string archive_level_text(int i) {
    return trf("{level} 레벨 달성", {{"level", 10 * (i + 1)}});
}
// An index outside the table gives an empty text.
std::string archive_bonus_text(int i) {
    return i >= 0 && i < kArchiveCount ? tr(archive_bonus[i]) : "";
}
// level_index counts from 0 while the shown level counts from 1, hence the 9: milestone 0 is
// reached at index 9, shown as level 10, and milestone 4 at index 49, shown as level 50. Keep this
// in step with archive_level_text.
bool archive_reached(int i, int32_t level_index) {
    return level_index >= 10 * i + 9;
}

void MNG_MAIN::start() {
    START_SETTING();
}

// [SECTION] lobby start and redraw

void MNG_MAIN::START_SETTING() {
    play_music("BGM_MAIN");
    // OPEN_PRODUCT hides the other pages, so the shop starts with just its first page active.
    if (Node* first = SHOP_PRODUCT[0].get()) OPEN_PRODUCT(*first);
    redraw_profile();
    REFRESH_MUTE();
    REFRESH_LANGUAGE();
    // The flag lives outside MNG_MAIN because SET_LANGUAGE sets it just before loading the lobby
    // scene again. It is cleared at once so that a later ordinary start is not taken for a switch.
    // This path reopens the settings popup, where it is present, and returns before the start
    // prompts below.
    if (rebuilt_for_language) {
        rebuilt_for_language = false;
        saved_answered_ = true;  // answered before the switch, or the player would not be here
        if (Node* settings = POPUP_SETTING.get()) OPEN_POPUP(*settings);
        return;
    }
    open_saved_prompt();
    OPEN_TUTORIAL();
    OPEN_PLEASE();
}

// Without a player id or name the value is empty, so the id label keeps just its prefix.
void MNG_MAIN::REFRESH_GPGS() {
    services::GameServices& games = services::game_services();
    set_text(LABEL_ID, "Client ID : " + games.player_id().value_or(""));
    set_text(LABEL_NAME, games.player_name().value_or(""));
}

// The labels and bar stay as they were while there is no MNG_EXP. The stored level is an index
// from 0, so index 0 is shown as 1.
void MNG_MAIN::REFRESH_LEVEL() {
    MNG_EXP* exp = MNG_EXP::H();
    if (!exp) return;
    set_text(LABEL_LEVEL, std::to_string(exp->_USER_LEVEL + 1));
    set_text(LABEL_EXP, exp->_USER_LEVEL == BALANCE::LEVEL_MAX
                            ? std::string("MAX")
                            : grouped(exp->_USER_CUR_EXP) + " / " + grouped(exp->_USER_MAX_EXP));
    set_fill(SPRITE_EXP_BAR, exp->_USER_CUR_EXP, exp->_USER_MAX_EXP);
}

void MNG_MAIN::REFRESH_TICKET() {
    set_text(LABEL_TICKET, grouped(profile_int(profile_key::USER_TICKET)));
}
void MNG_MAIN::REFRESH_DIAMOND() {
    set_text(LABEL_DIAMOND, grouped(profile_int(profile_key::USER_DIAMOND)));
}

void MNG_MAIN::REFRESH_ARCHIVE() {
    MNG_EXP* exp = MNG_EXP::H();
    // The live mirror in MNG_EXP is preferred; the stored profile level stands in when that
    // manager is absent, so the archive can be drawn either way.
    const int32_t level = exp ? exp->_USER_LEVEL : profile_int(profile_key::USER_LEVEL);
    for (int i = 0; i < kArchiveCount; ++i) {
        const bool reached = archive_reached(i, level);
        if (engine::Sprite* board = SPRITE_ARCHIVE_BOARD[i].get())
            board->color = reached ? kArchiveReached : kArchiveAhead;
        set_text(LABEL_ARCHIVE_ENABLE[i], reached ? tr("적용") : tr("미적용"));
    }
}

void MNG_MAIN::REFRESH_RELIC() {
    MNG_EXP* exp = MNG_EXP::H();
    if (!exp) return;
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
        const int32_t level = exp->_RELIC_LEVEL[n];
        // The cover is hidden first and shown again below for level 0, so a relic gained since the
        // last redraw loses its cover.
        show(SPRITE_RELIC_COVER[n], false);
        if (engine::Sprite* gem = SPRITE_GEM[n].get())
            gem->sprite_name = gem_by_level[level >= 0 && level <= 5 ? level : 0];
        if (level == 0) show(SPRITE_RELIC_COVER[n], true);  // not owned yet
        if (engine::Sprite* icon = relic_icons[n].get()) icon->color = level > 0 ? kOwned : kNotOwned;
        // The small gem on the icon is shown only for an owned relic, unlike the board's gem
        // above, which keeps its node state and only changes sprite.
        if (engine::Sprite* gem = relic_icon_gems[n].get()) {
            gem->sprite_name = gem_by_level[level >= 0 && level <= 5 ? level : 0];
            gem->node().set_active(level > 0);
        }
        REFRESH_RELIC_NOTICE(n);
        set_text(relic_level_labels[n], level > 0 ? "Lv " + std::to_string(level) : std::string());
        set_text(LABEL_RELIC_EXP[n],
                 level == BALANCE::LEVEL_RELIC_MAX
                     ? std::string("MAX")
                     : grouped(exp->_RELIC_CUR_EXP[n]) + " / " + grouped(exp->_RELIC_MAX_EXP[n]));
        set_fill(SPRITE_RELIC_EXP_BAR[n], exp->_RELIC_CUR_EXP[n], exp->_RELIC_MAX_EXP[n]);
    }
}

// Works for a single relic too, so it checks the number itself and falls back to the profile when
// MNG_EXP is absent.
void MNG_MAIN::REFRESH_RELIC_NOTICE(int _number) {
    if (_number < 0 || _number >= LENGTH::QUANTITY_RELIC) return;
    MNG_EXP* exp = MNG_EXP::H();
    const int32_t level = exp ? exp->_RELIC_LEVEL[_number] : profile_int(relic_level_key(_number));
    set_text(LABEL_RELIC_NOTICE[_number], relic_description(_number, level));
}

namespace {
constexpr engine::Color kSoldOutGrey{0.45f, 0.45f, 0.45f, 1};
}  // namespace

// Counts the relics that can still gain a level, straight from the profile, and opens or closes
// the relic products by that count. It then redraws tickets, diamonds, archive and relics as well.
// REFRESH_RELIC draws from the mirrors in MNG_EXP, so those must be up to date before this call.
void MNG_MAIN::REFRESH_SHOP() {
    _COUNT = 0;
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n)
        if (profile_int(relic_level_key(n)) <= BALANCE::LEVEL_RELIC_MAX - 1) ++_COUNT;
    // One relic below the top level is enough to keep both products on sale; only when every relic
    // is at the top does _COUNT stay 0.
    const bool open = _COUNT > 0;
    // Sold out: the products take no taps and look it (greyed).
    for (const auto& product : SHOP_RELIC)
        if (Node* p = product.get()) {
            if (auto* b = p->get<engine::Button>()) b->is_enabled = open;
            if (auto* s = p->get<engine::Sprite>())
                s->color = open ? engine::Color{1, 1, 1, 1} : kSoldOutGrey;
        }
    if (Node* video = SHOP_RELIC[0].get())
        if (Node* caption = video->find("LABEL_CAPTION"))
            if (auto* l = caption->get<engine::Label>())
                l->text = open ? tr(kVideoDrawCaption) : tr("구매 불가");
    if (Node* draw = SHOP_RELIC[1].get())
        if (Node* box = draw->find("PRICE"))
            if (Node* price = box->find("LABEL_PRICE"))
                if (auto* l = price->get<engine::Label>()) {
                    if (open) {
                        l->text = std::to_string(SHOP::RELIC_PRICE_00);
                    } else {
                        l->font = FONT_NANUM_SQUARE;
                        l->text = "-   ";
                    }
                }
    REFRESH_TICKET();
    REFRESH_DIAMOND();
    REFRESH_ARCHIVE();
    REFRESH_RELIC();
}

// The volume is cut to a whole number before the comparison. A value matching neither constant
// leaves the label as it was.
void MNG_MAIN::REFRESH_MUTE() {
    const int volume = static_cast<int>(platform::audio().master_volume());
    if (volume == SOUND::SOUND_ON) set_text(LABEL_MUTE, tr("사운드 ON"));
    if (volume == SOUND::SOUND_OFF) set_text(LABEL_MUTE, tr("사운드 OFF"));
}

void MNG_MAIN::refresh_modes() {
    for (size_t i = 0; i < mode_rows.size(); ++i) {
        // Row i pairs with mode_locks[i] and mode_clears[i], while mode_index picks the entry in
        // game_modes whose name forms the clear key. The two indices need not be equal.
        const ModeRow& row = mode_rows[i];
        const bool open = mode_unlocked(row);
        show(mode_locks[i], !open);
        const int32_t clears = profile_int(clear_key(game_modes[row.mode_index].name));
        set_text(mode_clears[i], open ? trn("클리어 {n}회", clears) : tr("잠김"));
    }
}

// ability_levels follows the order of rarity_table; the stored number is shown directly as a
// percentage, so 3 becomes "+3%".
void MNG_MAIN::refresh_abilities() {
    for (size_t i = 0; i < rarity_table.size(); ++i)
        set_text(ability_levels[i], "+" + std::to_string(profile_int(shop_key(rarity_table[i].name))) + "%");
}

// REFRESH_GPGS .. REFRESH_SHOP in the order of the lobby start, then the modes and abilities.
void MNG_MAIN::redraw_profile() {
    REFRESH_GPGS();
    REFRESH_LEVEL();
    REFRESH_TICKET();
    REFRESH_DIAMOND();
    REFRESH_ARCHIVE();
    REFRESH_RELIC();
    REFRESH_SHOP();
    refresh_modes();
    refresh_abilities();
}

// [SECTION] controls

void MNG_MAIN::OPEN_POPUP(Node& _popup) {
    _popup.set_active(true);
}
void MNG_MAIN::CLOSE_POPUP(Node& _popup) {
    _popup.set_active(false);
}

// All pages are hidden before the chosen one is activated, which also makes it work when that page
// is already open.
void MNG_MAIN::OPEN_PRODUCT(Node& _product) {
    for (const auto& page : SHOP_PRODUCT) show(page, false);
    _product.set_active(true);
}

// Only the ticket icon leads here; a node with another name is ignored. The ticket page is
// selected before the popup is shown, so the popup does not open on the page last viewed.
void MNG_MAIN::OPEN_SHOP(Node& _obj) {
    if (_obj.name() != "ICON_TICKET") return;
    if (Node* tickets = SHOP_PRODUCT[3].get()) OPEN_PRODUCT(*tickets);
    show(POPUP_SHOP, true);
}

void MNG_MAIN::OPEN_ACHIEVEMENT() {
    services::game_services().open_achievements();
}
void MNG_MAIN::OPEN_LEADERBOARD() {
    services::game_services().open_leaderboard();
}

// The checks stop at the first obstacle, so one press opens one notice. A backup that is not
// configured is reported even when the network is missing too.
void MNG_MAIN::DATA_SAVE() {
    if (!services::cloud_backup().configured()) return show(RESULT_NO_BACKUP, true);
    if (!platform::has_network()) return show(RESULT_INTERNET, true);
    services::cloud_backup().upload();
    show(RESULT_SAVE, true);
}

void MNG_MAIN::DATA_LOAD() {
    if (!services::cloud_backup().configured()) return show(RESULT_NO_BACKUP, true);
    if (!platform::has_network()) return show(RESULT_INTERNET, true);
    services::cloud_backup().restore();
    show(RESULT_LOAD, true);
}

// Unlike DATA_SAVE, this opens no notice when the upload is started; only a missing network is
// reported.
void MNG_MAIN::SERVE_DATA() {
    if (platform::has_network())
        services::cloud_backup().upload();
    else
        show(RESULT_INTERNET, true);
}

void MNG_MAIN::SET_MUTE() {
    platform::Audio& a = platform::audio();
    const int volume = static_cast<int>(a.master_volume());
    if (volume == SOUND::SOUND_ON)
        a.set_master_volume(SOUND::SOUND_OFF);
    else if (volume == SOUND::SOUND_OFF)
        a.set_master_volume(SOUND::SOUND_ON);
    // The label is read back from the audio volume, so it shows what is actually set.
    REFRESH_MUTE();
}

void MNG_MAIN::SET_LANGUAGE() {
    const std::vector<std::string> have = platform::available_languages();
    auto at = std::find(have.begin(), have.end(), platform::current_language());
    // Steps to the next language and wraps round: with three available, the third leads to the
    // first. A current language that is not in the list also leads to the first.
    const std::string next = at == have.end() || at + 1 == have.end() ? have.front() : *(at + 1);
    std::string error;
    if (!platform::set_language(next, &error)) {
        engine::log("language: " + error);
        return;
    }
    // A failure to store the choice is only logged; the language already set above stays in use
    // and the lobby is still rebuilt.
    if (!platform::store_setting("language", next, error)) engine::log("language: " + error);
    rebuilt_for_language = true;
    engine::eng().load_scene(scenes::kLobbyScene);
}

void MNG_MAIN::REFRESH_LANGUAGE() {
    set_text(LABEL_LANGUAGE, trf("언어 (Language): {language}",
                                 {{"language", platform::language_name(platform::current_language())}}));
}

// While the finger is down the milestone labels show their bonuses; ARCHIVE_LABEL_RELEASE puts the
// level texts back. archive_held changes together with the texts.
void MNG_MAIN::ARCHIVE_LABEL_PRESS() {
    archive_held = true;
    for (int i = 0; i < kArchiveCount; ++i) set_text(LABEL_ARCHIVE[i], archive_bonus_text(i));
}

void MNG_MAIN::ARCHIVE_LABEL_RELEASE() {
    archive_held = false;
    for (int i = 0; i < kArchiveCount; ++i) set_text(LABEL_ARCHIVE[i], archive_level_text(i));
}

void MNG_MAIN::RELIC_LABEL_PRESS() {
    show(POPUP_PERCENT, true);
}
void MNG_MAIN::RELIC_LABEL_RELEASE() {
    show(POPUP_PERCENT, false);
}

// Once in the program's life: the first lobby start with network after the first IRON clear.
void MNG_MAIN::OPEN_PLEASE() {
    // Nothing has been written yet at this point, so a start without network leaves the request
    // for a later one.
    if (!platform::has_network()) return;
    if (profile_int(profile_key::USER_PLEASE) != PLEASE::NONE || profile_int(clear_key("IRON")) <= 0) return;
    // Recorded before the popup opens, so the request does not return however the player leaves
    // it.
    platform::profile().set_int(profile_key::USER_PLEASE, PLEASE::GOOD);
    show(RESULT_PLEASE, true);
}

// The popup closes whether or not a page was opened; without network or with no store page set,
// closing it is all that happens.
void MNG_MAIN::GO_TO_GOOGLE() {
    if (platform::has_network()) {
        const std::string page = platform::settings().get("store_page");
        if (!page.empty()) platform::browser().open(page);
    }
    show(RESULT_PLEASE, false);
}

void MNG_MAIN::QUIT_GAME() {
    engine::eng().request_quit();
}

// [SECTION] the back key

void MNG_MAIN::update() {
    if (engine::eng().back_pressed()) BACK_KEY();
}

namespace {
// Is one of the platform services' screens open over the lobby (they lie on their own layer)?
bool services_screen_open() {
    // An active layer alone does not count: one of its child screens must be active too. Nodes no
    // longer alive are passed over.
    for (const auto& layer : engine::eng().scene_root().children())
        if (layer->alive() && layer->active_self() && layer->name() == "UI_SERVICES")
            for (const auto& screen : layer->children())
                if (screen->alive() && screen->active_self()) return true;
    return false;
}
}  // namespace

// One press acts on at most one thing, and the order of the tests is the priority. Notices come
// before the popups they may lie over: with RESULT_INTERNET open above POPUP_SETTING, the first
// press closes the notice and the second the settings. An open services screen makes the lobby
// ignore the key.
void MNG_MAIN::BACK_KEY() {
    if (services_screen_open()) return;
    for (const Ref<Node>* n : {&RESULT_START, &RESULT_NOT_YET, &RESULT_TUTORIAL})
        if (is_open(*n)) return show(*n, false);
    // Kept apart from the lists because hiding the purchase question is not enough: MNG_SHOP is
    // also told of the cancellation through _BUY_STATE.
    if (is_open(RESULT_BUY)) {
        if (MNG_SHOP* shop = MNG_SHOP::H()) shop->_BUY_STATE = SHOP::BUY_CANCEL;
        return show(RESULT_BUY, false);
    }
    for (const Ref<Node>* n :
         {&RESULT_SUCCESS, &RESULT_FAIL, &RESULT_SAVE, &RESULT_LOAD, &RESULT_INTERNET, &RESULT_NO_BACKUP})
        if (is_open(*n)) return show(*n, false);
    if (is_open(RESULT_RELIC) || is_open(RESULT_RELIC_EFFECT)) return;  // a relic result is not skipped
    for (const Ref<Node>* n : {&POPUP_SHOP, &POPUP_RELIC, &POPUP_ABILITY, &POPUP_SETTING, &POPUP_REPORT})
        if (is_open(*n)) return show(*n, false);
    // Reached only when nothing above was open, so the key toggles the quit question: one press
    // opens it, the next closes it.
    show(RESULT_QUIT, !is_open(RESULT_QUIT));
}

// _COUNT holds what the last REFRESH_SHOP counted; it is not worked out when the state is read.
void register_lobby_state(engine::StateRegistry& r) {
    r.manager<MNG_MAIN>("MNG_MAIN").field("_COUNT", &MNG_MAIN::_COUNT);
    r.manager<MNG_SHOP>("MNG_SHOP")
        .field("_RANDOM", &MNG_SHOP::_RANDOM)
        .field("_NAME_RELIC", &MNG_SHOP::_NAME_RELIC)
        .field("_BUY_STATE", &MNG_SHOP::_BUY_STATE);
}

}  // namespace rimguard
