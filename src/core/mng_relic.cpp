// MNG_RELIC: the relic table (description, step per level, percentage or count) and the stats.
#include "core/mng_relic.h"

#include "core/mng_enum.h"
#include "core/profile_keys.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"

namespace rimguard {
namespace {

struct RelicRow {
    const char* text;  // lobby description, {value} the number (with its "%")
    int32_t step;      // BALANCE::RELIC_STAT_n
    bool percent;      // the stat is a percentage: divided by 100, shown with "%"
};

constexpr std::array<RelicRow, LENGTH::QUANTITY_RELIC> relic_rows = {{
    {tr_mark("총 데미지 증가 +{value}%"), BALANCE::RELIC_STAT_0, true},
    {tr_mark("타워 공격 시간 감소 +{value}%"), BALANCE::RELIC_STAT_1, true},
    {tr_mark("타워 기본 업그레이드 증가 +{value}"), BALANCE::RELIC_STAT_2, false},
    {tr_mark("기본 체력 증가 +{value}"), BALANCE::RELIC_STAT_3, false},
    {tr_mark("경험치 획득량 증가 +{value}%"), BALANCE::RELIC_STAT_4, true},
    {tr_mark("타워 보호막 추가 +{value}"), BALANCE::RELIC_STAT_5, false},
    {tr_mark("투사체 크기 증가 +{value}%"), BALANCE::RELIC_STAT_6, true},
    {tr_mark("시작시 골드 +{value}"), BALANCE::RELIC_STAT_7, false},
}};

// The relic number of "RELIC_LEVEL_0" .. "RELIC_LEVEL_6"; -1 for any other name. Relic 7 is
// read by the battle start itself and has no stat here.
int32_t stat_relic(const std::string& name) {
    const std::string_view prefix = relic_level_prefix;
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return -1;
    char digit = name.back();
    return digit >= '0' && digit <= '6' ? digit - '0' : -1;
}

// The stat without relic 0's base factor of 1: (float)L x step, / 100 for percentages.
float bonus(int32_t n, const std::string& name) {
    const RelicRow& row = relic_rows[n];
    float v = static_cast<float>(platform::profile().get_int(name, 0)) * static_cast<float>(row.step);
    return row.percent ? v / 100.0f : v;
}

}  // namespace

float MNG_RELIC::GET_RELIC_STAT(const std::string& _name) {
    int32_t n = stat_relic(_name);
    if (n < 0) return 0;
    return n == 0 ? 1.0f + bonus(n, _name) : bonus(n, _name);
}

float MNG_RELIC::GET_RELIC_STAT_NOTICE(const std::string& _name) {
    int32_t n = stat_relic(_name);
    return n < 0 ? 0 : bonus(n, _name);
}

std::string relic_description(int32_t n, int32_t level) {
    if (n < 0 || n >= static_cast<int32_t>(relic_rows.size())) return {};
    const RelicRow& row = relic_rows[n];
    return trf(row.text, {{"value", level * row.step}});
}

}  // namespace rimguard
