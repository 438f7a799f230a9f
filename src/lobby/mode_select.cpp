// MNG_MAIN's mode selection and battle start: the nine modes with their locks, the start panel,
// the tutorial prompt and the saved-game prompt.
#include <string>
#include <utility>

#include "core/mng_data.h"
#include "core/number_text.h"
#include "core/profile_keys.h"
#include "core/scene_names.h"
#include "engine/engine.h"
#include "lobby/mng_main.h"
#include "platform/i18n.h"
#include "platform/network.h"
#include "platform/profile_store.h"

using engine::Node;

namespace rimguard {

// Takes the player from a mode button to a battle, with the saved-game and tutorial questions in
// between. A mode button opens the start panel and stores the mode in MNG_DATA; the start button
// then loads the battle scene, unless open_saved_prompt() steps in. The two prompts share
// saved_answered_ and tutorial_after_saved_, so that the saved game is settled first and the
// tutorial prompt follows it. The rows are built from game_modes, which keeps mode_index equal to
// the row's own position, as mode_unlocked() needs.
const std::array<ModeRow, game_modes.size()> mode_rows = [] {
    std::array<ModeRow, game_modes.size()> rows{};
    for (size_t i = 0; i < game_modes.size(); ++i) rows[i] = {game_modes[i].button, static_cast<int>(i)};
    return rows;
}();

namespace {

constexpr float kFadeSec = 0.25f;
constexpr float kNotYetSec = 2.0f;

std::string clear_key(const ModeRow& row) {
    // The qualifier is needed: inside this function the plain name finds only the local helper,
    // which takes a row.
    return rimguard::clear_key(game_modes[row.mode_index].name);
}

void show(const engine::Ref<Node>& n, bool on) {
    if (Node* node = n.get()) node->set_active(on);
}
bool is_open(const engine::Ref<Node>& n) {
    return n.get() && n.get()->active_self();
}

void load_battle() {
    engine::eng().fade_load_scene(scenes::kBattleScene, kFadeSec, kFadeSec, {0, 0, 0, 1});
}

}  // namespace

const ModeRow* find_mode_row(const std::string& button) {
    for (const ModeRow& row : mode_rows)
        if (button == row.button) return &row;
    return nullptr;
}

bool mode_unlocked(const ModeRow& row) {
    // The first mode has no predecessor, so this also keeps the index below from becoming -1. Row
    // 3, for example, opens once row 2 has a clear count of at least 1.
    if (row.mode_index == 0) return true;
    return platform::profile().get_int(clear_key(mode_rows[row.mode_index - 1])) > 0;
}

void MNG_MAIN::CHANGE_SCENE(Node& _mode) {
    start_routine(CO_CHANGE_SCENE(_mode.name()));
}

// A name outside the mode table opens no panel and leaves the mode alone; only the damage and
// offline lines are refreshed. Hiding the saved-game prompt does not answer it, so the start
// button asks again.
engine::Routine MNG_MAIN::CO_CHANGE_SCENE(std::string _mode) {
    show(RESULT_SAVED, false);
    if (const ModeRow* row = find_mode_row(_mode)) {
        // A locked mode shows its notice for two seconds and leaves before _GAME_MODE is touched,
        // so the earlier choice stays.
        if (!mode_unlocked(*row)) {
            show(RESULT_NOT_YET, true);
            co_await engine::wait(kNotYetSec);
            show(RESULT_NOT_YET, false);
            co_return;
        }
        show(RESULT_START, true);
        const int32_t value = game_modes[row->mode_index].value;
        if (MNG_DATA* data = MNG_DATA::H()) data->_GAME_MODE = value;
        if (engine::Label* l = LABEL_DIFFICULTY.get())
            l->text = trf("(난이도 : {mode} - 몬스터 체력 {hp}%)",
                          {{"mode", tr(game_modes[row->mode_index].caption)},
                           {"hp", std::to_string(value)}});  // the rules' text: plain digits
        if (engine::Label* l = LABEL_CLEAR.get())
            l->text = trn("{n} 회", platform::profile().get_int(clear_key(*row)));
        if (engine::Label* l = LABEL_BEST_ROUND.get()) {
            const int32_t best =
                platform::profile().get_int(best_round_key(game_modes[row->mode_index].name));
            l->text = best > 0 ? trf("{round} 라운드", {{"round", best}}) : "-";
        }
    }
    if (engine::Label* l = LABEL_DAMAGE.get())
        l->text = grouped(platform::profile().get_int(profile_key::USER_DAMAGE));
    show(OFFLINE, !platform::has_network());
}

void MNG_MAIN::CHANGE_TO_GAME_SCENE() {
    // Answering the prompt does not start the battle; the player presses start again.
    if (open_saved_prompt()) return;  // answer first: the battle resumes exactly when "SAVED_GAME" is 1
    load_battle();
}

// True means the prompt is now on screen and the caller must not go on to a battle.
bool MNG_MAIN::open_saved_prompt() {
    if (saved_answered_ || platform::profile().get_int(profile_key::SAVED_GAME) != SAVED::SAVED) return false;
    show(RESULT_SAVED, true);
    return true;
}

void MNG_MAIN::OPEN_TUTORIAL() {
    if (platform::profile().get_int(profile_key::USER_TUTORIAL) != TUTORIAL::NONE) return;
    // Under an open saved-game question it would only wait unseen (and take the back key): it
    // comes once that question is answered.
    if (is_open(RESULT_SAVED)) {
        tutorial_after_saved_ = true;
        return;
    }
    show(RESULT_TUTORIAL, true);
}

void MNG_MAIN::TUTORIAL_SELECT(Node& _obj) {
    platform::ProfileStore& store = platform::profile();
    // Written before the answer is looked at, so a cancel leaves it at SAW; accepting sets it back
    // to NONE just before the battle loads.
    store.set_int(profile_key::USER_TUTORIAL, TUTORIAL::SAW);
    const std::string& name = _obj.name();
    if (name == "5_CANCEL") {
        show(RESULT_TUTORIAL, false);
    } else if (name == "5_OK" || name == "1_TUTORIAL") {
        if (open_saved_prompt()) {         // the saved game is answered before any battle starts
            show(RESULT_TUTORIAL, false);  // in its place, back once the saved game is answered
            tutorial_after_saved_ = true;
            return;
        }
        store.set_int(profile_key::USER_TUTORIAL, TUTORIAL::NONE);
        if (MNG_DATA* data = MNG_DATA::H()) data->_GAME_MODE = BALANCE::MODE_UNRANKED;
        load_battle();
    }
}

void MNG_MAIN::SAVED_SELECT(Node& _obj) {
    if (_obj.name() == "5_CANCEL") {
        platform::profile().set_int(profile_key::SAVED_GAME, SAVED::NULL_);
        saved_answered_ = true;
    } else if (_obj.name() == "5_KEEP") {
        platform::profile().set_int(profile_key::SAVED_GAME, SAVED::SAVED);
        saved_answered_ = true;
    }
    show(RESULT_SAVED, false);
    // The flag is cleared as it is read, so the tutorial prompt comes back once. After either
    // answer saved_answered_ is true, and accepting the tutorial then goes straight to the battle.
    if (std::exchange(tutorial_after_saved_, false)) show(RESULT_TUTORIAL, true);
}

}  // namespace rimguard
