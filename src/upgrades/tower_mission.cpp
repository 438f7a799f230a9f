// The mission rules of TOWER_MISSION: the fifteen missions (tag, condition, gold, notice title),
// the fresh-battle set-up, the check that pays a mission, and the redraw after a resume.
// - One check tests exactly one mission; each mission completes at most once per battle.
// - The notice of a completed mission is started as a routine of this manager; the popups queue
//   their notices, so missions completed by one change are announced one after another, in the
//   order in which they were checked.
#include "upgrades/tower_mission.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

#include "combat/mng_tower.h"
#include "core/battle_events.h"
#include "core/battle_tally.h"
#include "core/mng_object.h"
#include "core/number_text.h"
#include "core/profile_keys.h"
#include "core/tower_table.h"
#include "core/value_ranges.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"

namespace rimguard {

namespace {

// What a condition may read: the battle state, the base and this manager's counters.
struct MissionState {
    // The references are valid for a single check: CHECK_MISSION builds this state as a temporary
    // and passes it straight to the condition.
    const MNG_OBJECT& o;
    // May be null when there is no tower manager, so a condition has to test it before reading the
    // base's health, as MISSION_4 does.
    const MNG_TOWER* tower;
    const TOWER_MISSION& m;
};

using Counts = MNG_OBJECT::Counts;

// A single zero fails the whole set; larger counts of one tower do not make up for a missing one.
bool each_at_least_one(const Counts& c) {
    return std::all_of(c.begin(), c.end(), [](int32_t n) { return n >= 1; });
}
int32_t sum(const Counts& c) {
    int32_t total = 0;
    for (int32_t n : c) total += n;
    return total;
}

struct Mission {
    std::string_view tag;
    bool hidden;
    int32_t index;      // into _CLEAR_MISSION or _CLEAR_HIDDEN
    const char* title;  // Korean: tr() shows it
    int32_t reward;
    std::function<bool(const MissionState&)> reached;
};

// The fifteen missions, in tag order.
const std::array<Mission, 15>& missions() {
    static const std::array<Mission, 15> table = {{
        {"MISSION_0", false, 0, tr_mark("타워 모아 태산!"), MISSION::CLEAR_ORIGINAL_MISSION_0,
         [](const MissionState& s) {
             const int32_t i = s.m._RANDOM_MISSION;
             return i >= 0 && i < LENGTH::QUANTITY_TOWER && s.o.NORMAL_TOWER[i] >= 5;
         }},
        {"MISSION_1", false, 1, tr_mark("입문 타워 수집가"), MISSION::CLEAR_ORIGINAL_MISSION_1,
         [](const MissionState& s) { return each_at_least_one(s.o.NORMAL_TOWER); }},
        {"MISSION_2", false, 2, tr_mark("타워를 8개나 쓸려고?"), MISSION::CLEAR_ORIGINAL_MISSION_2,
         [](const MissionState& s) { return s.o.EQUIP[7]; }},
        {"MISSION_3", false, 3, tr_mark("분노 조절 못해.."), MISSION::CLEAR_ORIGINAL_MISSION_3,
         [](const MissionState& s) { return s.m._FEVER_COUNT >= 5; }},
        {"MISSION_4", false, 4, tr_mark("죽음의 문턱에서.."), MISSION::CLEAR_ORIGINAL_MISSION_4,
         [](const MissionState& s) { return s.tower && s.tower->_HP <= 20.0f; }},
        {"HIDDEN_0", true, 0, tr_mark("[FF0000][히든] [-]초급 타워 수집가"), MISSION::CLEAR_HIDDEN_MISSION_0,
         [](const MissionState& s) { return each_at_least_one(s.o.MAGIC_TOWER); }},
        {"HIDDEN_1", true, 1, tr_mark("[FF0000][히든] [-]불장난 그만하시죠.."),
         MISSION::CLEAR_HIDDEN_MISSION_1,
         [](const MissionState& s) {
             return s.o.NORMAL_TOWER[0] >= 1 && s.o.MAGIC_TOWER[0] >= 1 && s.o.UNIQUE_TOWER[2] >= 1;
         }},
        {"HIDDEN_2", true, 2, tr_mark("[FF0000][히든] [-]혹시, 궁수세요?"), MISSION::CLEAR_HIDDEN_MISSION_2,
         [](const MissionState& s) {
             return s.o.RARE_TOWER[0] >= 1 && s.o.RARE_TOWER[1] >= 1 && s.o.UNIQUE_TOWER[1] >= 1;
         }},
        {"HIDDEN_3", true, 3, tr_mark("[FF0000][히든] [-]중급 타워 수집가"), MISSION::CLEAR_HIDDEN_MISSION_3,
         [](const MissionState& s) { return each_at_least_one(s.o.RARE_TOWER); }},
        {"HIDDEN_4", true, 4, tr_mark("[FF0000][히든] [-]고급 타워 수집가"), MISSION::CLEAR_HIDDEN_MISSION_4,
         [](const MissionState& s) { return each_at_least_one(s.o.UNIQUE_TOWER); }},
        {"HIDDEN_5", true, 5, tr_mark("[FF0000][히든] [-]폭탄 테러범"), MISSION::CLEAR_HIDDEN_MISSION_5,
         [](const MissionState& s) {
             return s.o.NORMAL_TOWER[5] >= 1 && s.o.RARE_TOWER[5] >= 1 && s.o.UNIQUE_TOWER[5] >= 1;
         }},
        {"HIDDEN_6", true, 6, tr_mark("[FF0000][히든] [-]전문 타워 수집가"), MISSION::CLEAR_HIDDEN_MISSION_6,
         [](const MissionState& s) { return each_at_least_one(s.o.EPIC_TOWER); }},
        {"HIDDEN_7", true, 7, tr_mark("[FF0000][히든] [-]운이 이렇게 없을수가.."),
         MISSION::CLEAR_HIDDEN_MISSION_7,
         [](const MissionState& s) {
             return each_at_least_one(s.o.NORMAL_TOWER) && each_at_least_one(s.o.MAGIC_TOWER) &&
                    each_at_least_one(s.o.RARE_TOWER) && each_at_least_one(s.o.UNIQUE_TOWER);
         }},
        {"HIDDEN_8", true, 8, tr_mark("[FF0000][히든] [-]타워 안 합치고 뭐하니..?"),
         MISSION::CLEAR_HIDDEN_MISSION_8, [](const MissionState& s) { return sum(s.o.NORMAL_TOWER) >= 20; }},
        {"HIDDEN_9", true, 9, tr_mark("[FF0000][히든] [-]닌자는 표창을 싣고.."),
         MISSION::CLEAR_HIDDEN_MISSION_9,
         [](const MissionState& s) { return s.o.NORMAL_TOWER[3] + s.o.MAGIC_TOWER[3] >= 7; }},
    }};
    return table;
}

// Tag to mission, built on first use.
const Mission* find_mission(std::string_view tag) {
    static const std::unordered_map<std::string_view, const Mission*> table = [] {
        std::unordered_map<std::string_view, const Mission*> t;
        // Pointers into the static mission table are stored rather than copies, so a lookup does
        // not duplicate the condition objects.
        for (const Mission& m : missions()) t[m.tag] = &m;
        return t;
    }();
    const auto found = table.find(tag);
    return found == table.end() ? nullptr : found->second;
}

// Mission 0's description, "파이어볼 타워 5개 모으기" ..: a NORMAL tower's name of the tower table.
constexpr const char* kMissionZero = tr_mark("{tower} 5개 모으기");

constexpr std::array<const char*, LENGTH::QUANTITY_MISSION> kOriginalDescriptions = {
    "",
    tr_mark("입문 타워 6종 모두 모으기"),
    tr_mark("장착 슬롯 8개 열기"),
    tr_mark("피버 5번 사용하기"),
    tr_mark("기지 체력 20 이하로 버티기"),
};

// The order must match the index field in missions(), since CHECK_MISSION uses that index to read
// the amount it pays.
constexpr std::array<int32_t, LENGTH::QUANTITY_MISSION> kOriginalRewards = {
    MISSION::CLEAR_ORIGINAL_MISSION_0, MISSION::CLEAR_ORIGINAL_MISSION_1, MISSION::CLEAR_ORIGINAL_MISSION_2,
    MISSION::CLEAR_ORIGINAL_MISSION_3, MISSION::CLEAR_ORIGINAL_MISSION_4};
constexpr std::array<int32_t, LENGTH::QUANTITY_HIDDEN_MISSION> kHiddenRewards = {
    MISSION::CLEAR_HIDDEN_MISSION_0, MISSION::CLEAR_HIDDEN_MISSION_1, MISSION::CLEAR_HIDDEN_MISSION_2,
    MISSION::CLEAR_HIDDEN_MISSION_3, MISSION::CLEAR_HIDDEN_MISSION_4, MISSION::CLEAR_HIDDEN_MISSION_5,
    MISSION::CLEAR_HIDDEN_MISSION_6, MISSION::CLEAR_HIDDEN_MISSION_7, MISSION::CLEAR_HIDDEN_MISSION_8,
    MISSION::CLEAR_HIDDEN_MISSION_9};

// The light green of a completed mission's board.
constexpr engine::Color kCompletedBoard{100.0f / 255.0f, 1.0f, 100.0f / 255.0f, 1.0f};

}  // namespace

// [SECTION] mission tables

std::string mission_zero_description(int32_t random_mission) {
    if (random_mission < 0 || random_mission >= LENGTH::QUANTITY_TOWER) return {};
    return trf(kMissionZero, {{"tower", tr(tower_table[random_mission].name)}});
}

std::string mission_zero_saved_text(int32_t random_mission) {
    if (random_mission < 0 || random_mission >= LENGTH::QUANTITY_TOWER) return {};
    return platform::fill_placeholders(kMissionZero,
                                       {{"tower", std::string(tower_table[random_mission].name)}});
}

std::string original_mission_description(int32_t i) {
    if (i < 1 || i >= LENGTH::QUANTITY_MISSION) return {};
    return tr(kOriginalDescriptions[i]);
}

std::string mission_notice_title(std::string_view tag) {
    const Mission* m = find_mission(tag);
    return m ? tr(m->title) : std::string();
}

// Answers from the fixed table, not from this battle's reward arrays; an unknown tag gives 0.
int32_t mission_reward(std::string_view tag) {
    const Mission* m = find_mission(tag);
    return m ? m->reward : 0;
}

// [SECTION] set-up

void TOWER_MISSION::start() {
    // Only a snapshot flagged present (1) restores the missions; any other value means none.
    if (platform::profile().get_int(profile_key::SAVED_GAME) != SAVED::SAVED) INIT_MISSION();
}

void TOWER_MISSION::INIT_MISSION() {
    _CLEAR_MISSION[0] = false;
    _REWARD_ORIGINAL_MISSION[0] = kOriginalRewards[0];
    _RANDOM_MISSION = engine::eng().random_range(0, LENGTH::QUANTITY_TOWER);
    if (engine::Label* l = ORIGINAL_REWARD[0].get()) l->text = "+" + grouped(_REWARD_ORIGINAL_MISSION[0]);
    if (engine::Label* l = ORIGINAL_NOTICE[0].get()) l->text = mission_zero_description(_RANDOM_MISSION);
    for (int32_t i = 1; i < LENGTH::QUANTITY_MISSION; ++i) {
        _CLEAR_MISSION[i] = false;
        _REWARD_ORIGINAL_MISSION[i] = kOriginalRewards[i];
        if (engine::Label* l = ORIGINAL_REWARD[i].get()) l->text = "+" + grouped(_REWARD_ORIGINAL_MISSION[i]);
    }
    _FEVER_COUNT = 0;
    _CLEAR_HIDDEN.fill(false);
    _REWARD_HIDDEN = kHiddenRewards;
}

// [SECTION] the check

void TOWER_MISSION::CHECK_MISSION(const std::string& _mission) {
    // An unknown tag, a mission already cleared and an unmet condition all leave without any
    // change, so callers may check as often as they like.
    const Mission* m = find_mission(_mission);
    if (!m) return;
    // A reference, so that setting it below writes straight into the array the mission belongs to.
    bool& cleared = m->hidden ? _CLEAR_HIDDEN[m->index] : _CLEAR_MISSION[m->index];
    // Conditions usually stay true once met: with HIDDEN_8 done at 20 towers, the check at 21
    // would pay again without this test.
    if (cleared) return;
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o || !m->reached(MissionState{*o, MNG_TOWER::H(), *this})) return;

    // Set before the payment and the notice, so that another check of this mission reached through
    // those calls would stop at the test above.
    cleared = true;
    const int32_t reward = m->hidden ? _REWARD_HIDDEN[m->index] : _REWARD_ORIGINAL_MISSION[m->index];
    // SET_MONEY receives the new total, not the gain; gold_plus works it out from the current
    // money and the reward.
    if (BattleEvents* game = BattleEvents::H()) game->SET_MONEY(ranges::gold_plus(o->_MONEY, reward));
    BattleTally::earned("mission", reward);
    // Hidden missions are skipped because the labels and boards used by mark_completed belong to
    // the ordinary missions, and a hidden index would mark the wrong one.
    if (!m->hidden) mark_completed(m->index);
    if (MissionNotice* notice = MissionNotice::H())
        start_routine(notice->OPEN_POPUP_NOTICE_MISSION(std::string(m->tag)));
}

// [SECTION] resume

void TOWER_MISSION::SAVED_CHECK_MISSION() {
    // The amounts must be written first: mark_completed replaces a cleared mission's "+" amount
    // with "완료", and the reverse order would put the amount back over it.
    write_original_rewards();
    for (int32_t i = 0; i < LENGTH::QUANTITY_MISSION; ++i)
        if (_CLEAR_MISSION[i]) mark_completed(i);
}

void TOWER_MISSION::restore_mission_notice(const std::string& _notice) {
    // Saved as the Korean text (or, by an older game, as shown): shown in the current language.
    _RANDOM_MISSION = 0;
    std::string shown = _notice;
    for (int32_t i = 0; i < LENGTH::QUANTITY_TOWER; ++i) {
        if (_notice == mission_zero_saved_text(i) || _notice == mission_zero_description(i)) {
            _RANDOM_MISSION = i;
            shown = mission_zero_description(i);
            break;
        }
    }
    if (engine::Label* l = ORIGINAL_NOTICE[0].get()) l->text = shown;
}

void TOWER_MISSION::write_original_rewards() {
    _REWARD_ORIGINAL_MISSION = kOriginalRewards;
    for (int32_t i = 0; i < LENGTH::QUANTITY_MISSION; ++i)
        if (engine::Label* l = ORIGINAL_REWARD[i].get()) l->text = "+" + grouped(_REWARD_ORIGINAL_MISSION[i]);
}

// The page's mark of a completed ordinary mission: "완료" in the battle's second font on a light
// green board.
void TOWER_MISSION::mark_completed(int32_t i) {
    if (engine::Label* l = ORIGINAL_REWARD[i].get()) {
        if (MNG_OBJECT* o = MNG_OBJECT::H()) l->font = o->FONT_NANUM_SQUARE;
        l->text = tr("완료");
    }
    if (engine::Sprite* board = ORIGINAL_BOARD[i].get()) board->color = kCompletedBoard;
}

}  // namespace rimguard
