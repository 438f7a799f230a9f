// The side menu's shop page "MENU_SHOP": the five permanent upgrades, one per rarity
// ("3_LABEL_NORMAL" .. "3_LABEL_EPIC"), 25 diamonds a level from the profile. Each level adds 1 %
// of a tower's base damage in every later battle; the rows show TOWER_UPGRADE's
// NOTICE_INFINITY_ labels.
#include <array>

#include "core/mng_enum.h"
#include "core/profile_keys.h"
#include "core/tower_id.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "scenes/battle_pages.h"
#include "scenes/page_rows.h"
#include "scenes/refusal.h"
#include "scenes/ui_build.h"
#include "upgrades/tower_upgrade.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

// The title of each rarity's row, by RATE value.
const std::array<const char*, rarity_count> kTitles = {
    tr_mark("노말 영구 강화"),   tr_mark("매직 영구 강화"), tr_mark("레어 영구 강화"),
    tr_mark("유니크 영구 강화"), tr_mark("에픽 영구 강화"),
};

constexpr float kFirstRowY = 376;
// Rows are centred at 376, 246, 116, -14 and -144; at a height of 104 this pitch leaves 26 between
// neighbours.
constexpr float kRowPitch = 130;

}  // namespace

void build_shop_page(Node& page) {
    TOWER_UPGRADE* upgrade = find_scene_manager<TOWER_UPGRADE>(page);
    make_page_heading(page, tr_mark("다이아몬드로 영원히 강해집니다"), "ICON_DIAMOND",
                      [] { return platform::profile().get_int(profile_key::USER_DIAMOND); });
    for (int32_t r = 0; r < rarity_count; ++r) {
        const std::string rarity(rarity_name(r));
        PurchaseRow row = make_purchase_row(
            page, "3_LABEL_" + rarity, kFirstRowY - kRowPitch * static_cast<float>(r), "RATE_" + rarity,
            tr(kTitles[r]), "NOTICE_INFINITY_" + rarity, "PRICE_INFINITY", "ICON_DIAMOND", [](Node& pressed) {
                if (TOWER_UPGRADE* u = TOWER_UPGRADE::H()) u->UPGRADE_INFINITY(pressed);
            });
        row.price->text = std::to_string(UPGRADE::INFINITY_);
        make_refusable(*row.button, [] { return short_of_diamonds(UPGRADE::INFINITY_); });
        if (upgrade) upgrade->infinity_notices[r] = row.notice;
    }
    make_label(page, "LABEL_SHOP_HELP",
               tr("레벨마다 해당 등급 타워의 기본 공격력 +1%\n다음 전투에도 계속 적용됩니다"),
               {0, kFirstRowY - kRowPitch * 5 - 10}, {620, 84}, 26, rgb(0xC9C0B2), Font::NanumGothicBold);
    if (upgrade) upgrade->SET_INFINITY_UPGRADE();
}

}  // namespace rimguard::scenes
