// Controls that show whether they can act. While one cannot, it looks disabled (a "UI_BUTTON" face
// becomes "UI_BUTTON_DISABLED", any other face is dimmed), and a tap on it gives the refusal sound
// and says why in the gold notice (MNG_POPUP.REFUSE). The tap still reaches the control's own
// handler, whose rule refuses as it always has.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/button.h"
#include "ui/notice_texts.h"

namespace rimguard::scenes {

// Why the control cannot act now; none while it can.
using WhyNot = std::function<std::optional<NoticeTexts>()>;

void make_refusable(engine::Button& button, WhyNot why_not);

// The reasons a tap gets: a shortage names how much more it needs ("[FFC60B]5 골드[-]가 더
// 필요해요"); none when the player has enough.
std::optional<NoticeTexts> short_of_gold(int32_t price);
std::optional<NoticeTexts> short_of_tickets(int32_t price);
std::optional<NoticeTexts> short_of_diamonds(int32_t price);
// Any other reason, under the notice's gold picture unless another is given.
NoticeTexts refusal(std::string title, std::string text, std::string picture = "ICON_GOLD");

}  // namespace rimguard::scenes
