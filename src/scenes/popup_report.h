// The battle report panel "POPUP_REPORT": damage by slot and by tower with their shares, kills,
// gold by source and spending, and the base's hit points round by round as a small chart. The
// result popup opens it for the battle just fought; the lobby opens it for the kept reports,
// which its arrows page through (newest first).
#pragma once

#include <vector>

#include "core/battle_report.h"
#include "engine/node.h"

namespace rimguard::scenes {

class BattleReportView : public engine::Component {
  public:
    // Shows the kept reports from `index` (0: the newest); with none kept, `fallback` alone.
    void open_kept(size_t index, const BattleReport* fallback = nullptr);
    void show(const BattleReport& r);
    void close();
    void page(int step);  // the arrows

    std::vector<BattleReport> reports;
    size_t index = 0;
};

// Builds the hidden panel under `popups` and returns its view.
BattleReportView* build_report_popup(engine::Node& popups);

}  // namespace rimguard::scenes
