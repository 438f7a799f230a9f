// The disabled look and the refusal of controls that cannot act (scenes/refusal.h).
// - The look follows the reason every frame; the sound is chosen from the reason at the tap itself
//   (Button::refuses), so a change of state between two frames never gives the wrong sound.
#include "scenes/refusal.h"

#include <utility>

#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "engine/ui/sprite.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "ui/mng_popup.h"

using namespace engine;
using platform::tr_mark;

namespace rimguard::scenes {

namespace {

constexpr const char* kFace = "UI_BUTTON";
constexpr const char* kDisabledFace = "UI_BUTTON_DISABLED";
constexpr float kDimmed = 0.45f;  // of each colour channel, for faces without a disabled sprite

class RefusalView : public Component {
  public:
    WhyNot why_not;

    void start() override {
        if (Sprite* s = node().get<Sprite>()) colour_ = s->color;
    }
    void update() override {
        Button* b = node().get<Button>();
        Sprite* s = node().get<Sprite>();
        if (!b || !s) return;
        const bool refused = why_not().has_value();
        if (b->normal_sprite() == kFace || b->normal_sprite() == kDisabledFace) {
            const char* face = refused ? kDisabledFace : kFace;
            if (b->normal_sprite() != face) b->set_normal_sprite(face);
            return;
        }
        s->color = colour_;
        if (refused) s->color = {colour_.r * kDimmed, colour_.g * kDimmed, colour_.b * kDimmed, colour_.a};
    }

  private:
    Color colour_{};
};

// `text` holds the amount still missing as {amount}.
std::optional<NoticeTexts> shortage(int32_t price, int32_t have, const char* title, const char* text,
                                    const char* picture) {
    if (have >= price) return std::nullopt;
    return NoticeTexts{picture, platform::tr(title), platform::trf(text, {{"amount", price - have}})};
}

}  // namespace

void make_refusable(Button& button, WhyNot why_not) {
    button.node().add<RefusalView>()->why_not = why_not;
    button.refuses = [why_not] { return why_not().has_value(); };
    button.on_click = [why_not, act = std::move(button.on_click)](Node& pressed) {
        if (std::optional<NoticeTexts> why = why_not())
            if (MNG_POPUP* p = MNG_POPUP::H()) p->REFUSE(*why);
        if (act) act(pressed);
    };
}

std::optional<NoticeTexts> short_of_gold(int32_t price) {
    const MNG_OBJECT* o = MNG_OBJECT::H();
    return shortage(price, o ? o->_MONEY : 0, tr_mark("골드가 부족해요"),
                    tr_mark("[FFC60B]{amount} 골드[-]가 더 필요해요"), "ICON_GOLD");
}

std::optional<NoticeTexts> short_of_tickets(int32_t price) {
    return shortage(price, platform::profile().get_int(profile_key::USER_TICKET), tr_mark("티켓이 부족해요"),
                    tr_mark("[FFC60B]{amount} 티켓[-]이 더 필요해요"), "ICON_TICKET");
}

std::optional<NoticeTexts> short_of_diamonds(int32_t price) {
    return shortage(price, platform::profile().get_int(profile_key::USER_DIAMOND),
                    tr_mark("다이아가 부족해요"), tr_mark("[FFC60B]{amount} 다이아[-]가 더 필요해요"),
                    "ICON_DIAMOND");
}

NoticeTexts refusal(std::string title, std::string text, std::string picture) {
    return {std::move(picture), std::move(title), std::move(text)};
}

}  // namespace rimguard::scenes
