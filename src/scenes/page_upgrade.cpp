// The side menu's upgrade page "MENU_UPGRADE": seven rows bought with battle gold, the five
// rarity upgrades ("3_LABEL_NORMAL" .. "3_LABEL_EPIC"), the base's maximum hit points
// ("3_LABEL_MAX_HP") and its regeneration ("3_LABEL_REGEN_HP"). Each row is one button; its
// effect and price labels are TOWER_UPGRADE's NOTICE_ and PRICE_ labels.
#include <array>

#include "core/mng_object.h"
#include "platform/i18n.h"
#include "scenes/battle_pages.h"
#include "scenes/page_rows.h"
#include "scenes/refusal.h"
#include "upgrades/tower_upgrade.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

// One row a gold upgrade, in the upgrades' order (TOWER_UPGRADE::gold); the labels "NOTICE_" and
// "PRICE_" take the upgrade's name.
struct UpgradeRow {
    const char* suffix;  // of the button "3_LABEL_"
    const char* badge;
    const char* title;
};

const std::array<UpgradeRow, kGoldUpgradeCount> kRows = {{
    {"NORMAL", "RATE_NORMAL", tr_mark("노말 타워 공격력")},
    {"MAGIC", "RATE_MAGIC", tr_mark("매직 타워 공격력")},
    {"RARE", "RATE_RARE", tr_mark("레어 타워 공격력")},
    {"UNIQUE", "RATE_UNIQUE", tr_mark("유니크 타워 공격력")},
    {"EPIC", "RATE_EPIC", tr_mark("에픽 타워 공격력")},
    {"MAX_HP", "ICON_HEART", tr_mark("기지 최대 체력")},
    {"REGEN_HP", "ICON_REGEN", tr_mark("체력 회복 간격 (초)")},
}};

constexpr float kFirstRowY = 376;
constexpr float kRowPitch = 128;

}  // namespace

void build_upgrade_page(Node& page) {
    TOWER_UPGRADE* upgrade = find_scene_manager<TOWER_UPGRADE>(page);
    make_page_heading(page, tr("골드로 타워와 기지를 강화합니다"), "ICON_GOLD", [] {
        MNG_OBJECT* o = MNG_OBJECT::H();
        return o ? o->_MONEY : 0;
    });
    for (int32_t i = 0; i < kGoldUpgradeCount; ++i) {
        const UpgradeRow& r = kRows[i];
        const std::string name(gold_upgrade_name(i));
        PurchaseRow row = make_purchase_row(
            page, std::string("3_LABEL_") + r.suffix, kFirstRowY - kRowPitch * static_cast<float>(i), r.badge,
            tr(r.title), "NOTICE_" + name, "PRICE_" + name, "ICON_GOLD", [](Node& pressed) {
                if (TOWER_UPGRADE* u = TOWER_UPGRADE::H()) u->UPGRADE(pressed);
            });
        make_refusable(*row.button, [i]() -> std::optional<NoticeTexts> {
            const TOWER_UPGRADE* u = TOWER_UPGRADE::H();
            if (!u) return std::nullopt;
            if (i == kHpRegenUpgrade && u->_UPGRADE_HP_REGEN >= kRegenCap)
                return refusal(tr("최대 레벨이에요"), tr("회복 간격은 1초보다 짧아지지 않아요"),
                               "ICON_REGEN");
            return short_of_gold(u->gold[i].price);
        });
        if (upgrade) {
            upgrade->gold[i].notice = row.notice;
            upgrade->gold[i].price_label = row.price;
        }
    }
    if (upgrade) upgrade->SET_UPGRADE();
}

}  // namespace rimguard::scenes
