// TOWER_MISSION: the battle's missions, small goals that pay battle gold once per battle. Five
// ordinary missions ("MISSION_0" .. "MISSION_4") are listed on the mission page with their reward;
// ten hidden ones ("HIDDEN_0" .. "HIDDEN_9") show themselves only through the mission notice.
// The other battle rules report events with CHECK_MISSION(tag); this manager tests the mission's
// condition against the battle state, pays it, marks it on the page and queues its notice.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/battle_events.h"
#include "core/mng_enum.h"
#include "core/singleton.h"
#include "engine/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace rimguard {

class TOWER_MISSION : public SingleTon<TOWER_MISSION, MissionChecks> {
  public:
    int32_t _RANDOM_MISSION = 0;  // the NORMAL tower (index 0..5) that mission 0 asks five of
    int32_t _FEVER_COUNT = 0;     // fevers started in this battle
    std::array<bool, LENGTH::QUANTITY_MISSION> _CLEAR_MISSION{};
    std::array<engine::Ref<engine::Sprite>, LENGTH::QUANTITY_MISSION> ORIGINAL_BOARD;
    std::array<engine::Ref<engine::Label>, LENGTH::QUANTITY_MISSION> ORIGINAL_NOTICE;  // descriptions
    std::array<engine::Ref<engine::Label>, LENGTH::QUANTITY_MISSION> ORIGINAL_REWARD;  // "+50" or "완료"
    std::array<bool, LENGTH::QUANTITY_HIDDEN_MISSION> _CLEAR_HIDDEN{};
    std::array<int32_t, LENGTH::QUANTITY_HIDDEN_MISSION> _REWARD_HIDDEN = {
        MISSION::CLEAR_HIDDEN_MISSION_0, MISSION::CLEAR_HIDDEN_MISSION_1, MISSION::CLEAR_HIDDEN_MISSION_2,
        MISSION::CLEAR_HIDDEN_MISSION_3, MISSION::CLEAR_HIDDEN_MISSION_4, MISSION::CLEAR_HIDDEN_MISSION_5,
        MISSION::CLEAR_HIDDEN_MISSION_6, MISSION::CLEAR_HIDDEN_MISSION_7, MISSION::CLEAR_HIDDEN_MISSION_8,
        MISSION::CLEAR_HIDDEN_MISSION_9};

    // Battle scene start: INIT_MISSION for a fresh battle ("SAVED_GAME" not 1); a resumed battle is
    // set up by the snapshot, which ends with SAVED_CHECK_MISSION.
    void start() override;
    // A fresh battle: every mission open, mission 0's tower drawn, the page's rewards written.
    void INIT_MISSION();
    // Tests the mission named by the tag and pays it when reached; unknown tags do nothing.
    void CHECK_MISSION(const std::string& _mission) override;
    // After a resume: the page's rewards again, and the restored completed missions marked.
    void SAVED_CHECK_MISSION();
    // The resume of mission 0's description: the label takes the saved text and mission 0 counts
    // the tower that the text names (the first tower when it names none).
    void restore_mission_notice(const std::string& _notice);

  private:
    std::array<int32_t, LENGTH::QUANTITY_MISSION> _REWARD_ORIGINAL_MISSION = {
        MISSION::CLEAR_ORIGINAL_MISSION_0, MISSION::CLEAR_ORIGINAL_MISSION_1,
        MISSION::CLEAR_ORIGINAL_MISSION_2, MISSION::CLEAR_ORIGINAL_MISSION_3,
        MISSION::CLEAR_ORIGINAL_MISSION_4};

    void write_original_rewards();
    void mark_completed(int32_t i);
};

// The description of mission 0 for each NORMAL tower index ("파이어볼 타워 5개 모으기" ..), in the
// current language; empty outside 0..5.
std::string mission_zero_description(int32_t random_mission);
// The same in Korean, as a saved battle keeps it whatever the language.
std::string mission_zero_saved_text(int32_t random_mission);
// The fixed descriptions of missions 1..4 on the mission page; empty for other indexes.
std::string original_mission_description(int32_t i);
// The notice title of a mission tag ("타워 모아 태산!", "[FF0000][히든] [-]폭탄 테러범"); empty
// for any other tag.
std::string mission_notice_title(std::string_view tag);
// The gold a mission tag pays; 0 for any other tag.
int32_t mission_reward(std::string_view tag);

}  // namespace rimguard
