// MNG_TUTORIAL: the scripted tour of the battle screen in nineteen steps, played in an ordinary
// battle on a first play. Each step shows its overlay over the control it explains, types its
// text into the tutorial label, then freezes the game until the player presses that control (or
// the next button). The last press marks the tutorial as seen and goes to the lobby.
// - _TUTORIAL_STATE counts the finished steps; step i is on show while it equals i.
// - One press per step: a press counts only once the step's text is complete and while the step
//   it answers is still the one on show, so presses that come quicker than the tutorial routine
//   can follow never carry the count past the step on show.
// The overlays, the panel and the step buttons are built by the battle scene
// (scenes/tutorial_layout.cpp), which fills the references below.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton.h"
#include "engine/node.h"
#include "engine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace rimguard {

namespace tutorial {
inline constexpr int kStepCount = 19;
inline constexpr int kLastStep = kStepCount - 1;
// Seconds of game time: before a text starts typing, and between two typed stages.
inline constexpr double kTypingDelaySec = 0.5;
inline constexpr double kStageSec = 0.025;
// The round countdown while the tutorial runs: no round begins.
inline constexpr int kHeldTimer = 10000;

// The text of each step, line breaks included.
extern const std::array<std::string_view, kStepCount> kStepTexts;
// Steps answered by _BUTTON_NEXT; every other step has its own button over its control.
bool answered_by_next(int step);
}  // namespace tutorial

// Texts measured in UTF-16 code units, as the tutorial counts its characters (a line break is
// one unit, a Hangul syllable one, a character outside the basic plane two).
int utf16_length(std::string_view utf8);
// The first `units` UTF-16 units of a UTF-8 text; a character that would be cut in half is left
// out. Malformed bytes count as one unit each and are kept as they are.
std::string utf16_prefix(std::string_view utf8, int units);

class MNG_TUTORIAL : public SingleTon<MNG_TUTORIAL> {
  public:
    engine::Ref<engine::Label> _FULL_TEXT;                              // the tutorial's text label
    std::array<engine::Ref<engine::Node>, tutorial::kStepCount> _STEP;  // one overlay a step
    engine::Ref<engine::Node> _HP;                                      // the extra highlight of step 11
    engine::Ref<engine::Node> _BUTTON_NEXT;                             // shown during steps 12 and 14 to 17
    int _TUTORIAL_STATE = 0;                                            // steps finished, 0 .. 18

    // The fourteen step buttons, locked while a text types (scene wiring).
    std::vector<engine::Ref<engine::Button>> step_buttons;

    // The tutorial routine; the caller starts it.
    engine::Routine START_TUTORIAL();
    // Types `_notice` into _FULL_TEXT, one UTF-16 unit a stage, then freezes the game.
    // `_paced_units`: the letters whose typing time the text takes (the Korean text's, so that a
    // translation types in the same time and the battle under it runs the same); -1: its own.
    engine::Routine START_TYPING(std::string _notice, int _paced_units = -1);
    // The step buttons and _BUTTON_NEXT.
    void CTRL_STEP();

    // What the label shows so far.
    const std::string& shown_text() const { return _CUR_TEXT; }

  private:
    void begin_step(int step);  // the extra action of a step, as it begins
    void lock_step_buttons(bool locked);
    void end_tutorial();

    std::string _CUR_TEXT;
    std::string _TARGET_TEXT;
    int awaited_step_ = -1;  // the step on show whose press the routine waits for
    engine::RoutineId typing_ = 0;
};

}  // namespace rimguard
