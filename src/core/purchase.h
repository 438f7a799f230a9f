// The one way a purchase is written: whatever a purchase pays (diamonds, tickets) and whatever it
// grants (relic levels, tickets, permanent upgrades, a battle's gains) reach the profile as one
// durable write, so that no moment of a crash or a full disk can leave it paid and not granted,
// or granted and not paid.
// - The price is checked against the balance first; too little buys nothing and writes nothing.
// - When the profile cannot store the write, none of it is kept (the store puts the values back)
//   and the player is told that progress cannot be saved (the store's unsaved-write handler); the
//   level mirrors are read again from the profile so that the screens show what is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/profile_store.h"

namespace rimguard {

enum class Bought {
    Yes,       // paid and granted, and stored
    TooFew,    // the balance is below the price: nothing happened
    NotSaved,  // the profile refused the write: nothing happened
};

struct Price {
    const char* currency = nullptr;  // the profile key paid from ("USER_DIAMOND"); null: free
    int32_t amount = 0;
};

// Pays `price` and runs `grant`, which writes what is bought to `store`, as one batch.
Bought buy(platform::ProfileStore& store, Price price, const std::function<void()>& grant);

}  // namespace rimguard

namespace rimguard {

// A battle's gains, as the result pays them (experience through the level rules).
struct Gains {
    int32_t exp = 0, tickets = 0, diamonds = 0;
};

// The gains a battle's result owes, written into the caller's batch: from the moment the result
// uses up the battle's snapshot they are kept in the profile until they are paid, so that they
// are paid exactly once whenever the program stops.
void keep_unpaid_gains(platform::ProfileStore& store, Gains gains);
// Pays `gains` and clears the kept ones as one purchase.
Bought pay_gains(platform::ProfileStore& store, Gains gains);
// At start: pays the gains a program that stopped on the result screen left unpaid.
void pay_unpaid_gains(platform::ProfileStore& store);

}  // namespace rimguard
