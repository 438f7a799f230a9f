// The one way a purchase is written (see purchase.h).
#include "core/purchase.h"

#include <algorithm>

#include "core/mng_exp.h"
#include "core/profile_keys.h"
#include "core/value_ranges.h"

namespace rimguard {

namespace {

constexpr const char* kUnpaid = "_RESULT_UNPAID";  // 1 while the keys below are owed
constexpr const char* kUnpaidExp = "_RESULT_EXP";
constexpr const char* kUnpaidTickets = "_RESULT_TICKET";
constexpr const char* kUnpaidDiamonds = "_RESULT_DIAMOND";

// Pays experience through the level manager; without one, by the same rules on the profile.
void pay_experience(int32_t exp) {
    if (MNG_EXP* manager = MNG_EXP::H()) {
        manager->SET_EXP(exp);
        return;
    }
    MNG_EXP standalone;
    standalone.REFRESH_EXP();
    standalone.SET_EXP(exp);
}

void add(platform::ProfileStore& store, const char* key, int32_t amount) {
    store.set_int(key, ranges::profile_plus(store.get_int(key), amount));
}

}  // namespace

Bought buy(platform::ProfileStore& store, Price price, const std::function<void()>& grant) {
    const int32_t balance = price.currency ? store.get_int(price.currency) : 0;
    if (price.currency && balance < price.amount) return Bought::TooFew;
    platform::ProfileBatch batch(store);
    if (price.currency && price.amount != 0) store.set_int(price.currency, balance - price.amount);
    if (grant) grant();
    if (batch.commit()) return Bought::Yes;
    // The store has put every value back; the mirrors follow it.
    if (MNG_EXP* exp = MNG_EXP::H()) {
        exp->REFRESH_EXP();
        exp->REFRESH_RELIC_EXP();
    }
    return Bought::NotSaved;
}

}  // namespace rimguard

namespace rimguard {

void keep_unpaid_gains(platform::ProfileStore& store, Gains gains) {
    store.set_int(kUnpaidExp, gains.exp);
    store.set_int(kUnpaidTickets, gains.tickets);
    store.set_int(kUnpaidDiamonds, gains.diamonds);
    store.set_int(kUnpaid, 1);
}

Bought pay_gains(platform::ProfileStore& store, Gains gains) {
    return buy(store, {}, [&] {
        pay_experience(gains.exp);
        add(store, profile_key::USER_TICKET, gains.tickets);
        add(store, profile_key::USER_DIAMOND, gains.diamonds);
        store.set_int(kUnpaid, 0);
    });
}

void pay_unpaid_gains(platform::ProfileStore& store) {
    if (store.get_int(kUnpaid) != 1) return;
    // Amounts a hand-edited file may hold out of range pay nothing below zero.
    auto owed = [&](const char* key) { return std::max(0, store.get_int(key)); };
    pay_gains(store, {owed(kUnpaidExp), owed(kUnpaidTickets), owed(kUnpaidDiamonds)});
}

}  // namespace rimguard
