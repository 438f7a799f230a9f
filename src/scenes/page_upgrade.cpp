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

struct UpgradeRow {
    const char* suffix;  // of the button "3_LABEL_" and of the labels "NOTICE_" / "PRICE_"
    const char* label_suffix;
    const char* badge;
    const char* title;
    Ref<Label> TOWER_UPGRADE::*notice;
    Ref<Label> TOWER_UPGRADE::*price;
    int32_t TOWER_UPGRADE::*price_gold;
};

const std::array<UpgradeRow, 7> kRows = {{
    {"NORMAL", "NORMAL", "RATE_NORMAL", tr_mark("노말 타워 공격력"), &TOWER_UPGRADE::NOTICE_NORMAL,
     &TOWER_UPGRADE::PRICE_NORMAL, &TOWER_UPGRADE::_PRICE_NORMAL},
    {"MAGIC", "MAGIC", "RATE_MAGIC", tr_mark("매직 타워 공격력"), &TOWER_UPGRADE::NOTICE_MAGIC,
     &TOWER_UPGRADE::PRICE_MAGIC, &TOWER_UPGRADE::_PRICE_MAGIC},
    {"RARE", "RARE", "RATE_RARE", tr_mark("레어 타워 공격력"), &TOWER_UPGRADE::NOTICE_RARE,
     &TOWER_UPGRADE::PRICE_RARE, &TOWER_UPGRADE::_PRICE_RARE},
    {"UNIQUE", "UNIQUE", "RATE_UNIQUE", tr_mark("유니크 타워 공격력"), &TOWER_UPGRADE::NOTICE_UNIQUE,
     &TOWER_UPGRADE::PRICE_UNIQUE, &TOWER_UPGRADE::_PRICE_UNIQUE},
    {"EPIC", "EPIC", "RATE_EPIC", tr_mark("에픽 타워 공격력"), &TOWER_UPGRADE::NOTICE_EPIC,
     &TOWER_UPGRADE::PRICE_EPIC, &TOWER_UPGRADE::_PRICE_EPIC},
    {"MAX_HP", "HP_MAX", "ICON_HEART", tr_mark("기지 최대 체력"), &TOWER_UPGRADE::NOTICE_HP_MAX,
     &TOWER_UPGRADE::PRICE_HP_MAX, &TOWER_UPGRADE::_PRICE_HP_MAX},
    {"REGEN_HP", "HP_REGEN", "ICON_REGEN", tr_mark("체력 회복 간격 (초)"), &TOWER_UPGRADE::NOTICE_HP_REGEN,
     &TOWER_UPGRADE::PRICE_HP_REGEN, &TOWER_UPGRADE::_PRICE_HP_REGEN},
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
    for (size_t i = 0; i < kRows.size(); ++i) {
        const UpgradeRow& r = kRows[i];
        PurchaseRow row = make_purchase_row(
            page, std::string("3_LABEL_") + r.suffix, kFirstRowY - kRowPitch * static_cast<float>(i), r.badge,
            tr(r.title), std::string("NOTICE_") + r.label_suffix, std::string("PRICE_") + r.label_suffix,
            "ICON_GOLD", [](Node& pressed) {
                if (TOWER_UPGRADE* u = TOWER_UPGRADE::H()) u->UPGRADE(pressed);
            });
        const bool regen = r.price_gold == &TOWER_UPGRADE::_PRICE_HP_REGEN;
        make_refusable(*row.button, [price = r.price_gold, regen]() -> std::optional<NoticeTexts> {
            const TOWER_UPGRADE* u = TOWER_UPGRADE::H();
            if (!u) return std::nullopt;
            if (regen && u->_UPGRADE_HP_REGEN >= kRegenCap)
                return refusal(tr("최대 레벨이에요"), tr("회복 간격은 1초보다 짧아지지 않아요"),
                               "ICON_REGEN");
            return short_of_gold(u->*price);
        });
        if (upgrade) {
            upgrade->*r.notice = row.notice;
            upgrade->*r.price = row.price;
        }
    }
    if (upgrade) upgrade->SET_UPGRADE();
}

}  // namespace rimguard::scenes
