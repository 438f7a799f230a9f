// The rolling shop on MNG_GAME: four offer boxes, one per rarity NORMAL .. UNIQUE, each showing a
// random tower of its rarity bought with the profile's tickets; a reroll (5 tickets) draws four new
// offers and reopens the boxes closed by purchases. Tickets are written to the profile at once and
// the profile is then offered to the cloud backup. Also the profile's ticket and diamond labels.
// - A box's lock cover "LOCK" is not tested here: lying over the box, it takes the taps.
#include <array>
#include <string_view>

#include "battle/inventory_support.h"
#include "battle/mng_game.h"
#include "core/mng_object.h"
#include "core/number_text.h"
#include "core/profile_keys.h"
#include "core/purchase.h"
#include "core/tower_id.h"
#include "core/tower_table.h"
#include "core/value_ranges.h"
#include "engine/engine.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "services/cloud_hooks.h"

namespace rimguard {

namespace {

constexpr int kBoxes = 4;

// Ticket price of each box, by the rarity it sells.
constexpr std::array<int32_t, kBoxes> box_price = {PRICE::SHOP_ROLL_00, PRICE::SHOP_ROLL_01,
                                                   PRICE::SHOP_ROLL_02, PRICE::SHOP_ROLL_03};

// Box k's node: the parent of SPRITE_ROLL[k].
engine::Node* offer_box(MNG_OBJECT& o, int k) {
    engine::Sprite* offer = o.SPRITE_ROLL[k].get();
    return offer ? offer->node().parent() : nullptr;
}

// A new offer for box k: one of the six towers of rarity k.
void draw_offer(MNG_OBJECT& o, int k) {
    o._RANDOM = engine::eng().random_range(0, LENGTH::QUANTITY_TOWER);
    if (engine::Sprite* s = o.SPRITE_ROLL[k].get()) s->sprite_name = std::string(tower_id(k, o._RANDOM));
    if (engine::Label* l = o.LABEL_ROLL[k].get())
        l->text = tr(tower_table[k * towers_per_rarity + o._RANDOM].shop_name);
}

// k for "3_BOX_0" .. "3_BOX_3", -1 otherwise.
int box_of_name(const std::string& name) {
    for (int k = 0; k < kBoxes; ++k)
        if (name == "3_BOX_" + std::to_string(k)) return k;
    return -1;
}

}  // namespace

void MNG_GAME::INIT_ROLLING() {
    if (MNG_OBJECT* o = MNG_OBJECT::H())
        for (int k = 0; k < kBoxes; ++k) draw_offer(*o, k);
    REFRESH_GOODS();
}

void MNG_GAME::SET_ROLLING() {
    platform::ProfileStore& profile = platform::profile();
    MNG_OBJECT* o = MNG_OBJECT::H();
    // The tickets are the purchase's only write; the new offers follow only once it is stored.
    if (o && buy(profile, {profile_key::USER_TICKET, PRICE::SHOP_REROLL}, {}) == Bought::Yes) {
        for (int k = 0; k < kBoxes; ++k)
            if (engine::Node* box = offer_box(*o, k)) box->set_active(true);  // lock covers stay as they are
        for (int k = 0; k < kBoxes; ++k) draw_offer(*o, k);
    }
    REFRESH_GOODS();
    SERVE_DATA();
}

void MNG_GAME::BUY_ROLLING(engine::Node& _roll) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    platform::ProfileStore& profile = platform::profile();
    const int k = box_of_name(_roll.name());
    if (o && k >= 0) {
        engine::Node* picture = _roll.find("SPRITE_ROLL");
        engine::Sprite* offer = picture ? picture->get<engine::Sprite>() : nullptr;
        const auto place = offer ? find_tower(offer->sprite_name) : std::nullopt;
        // An offer that shows no tower of the box's rarity is not sold: nothing is paid for nothing.
        if (place && place->rarity == k &&
            buy(profile, {profile_key::USER_TICKET, box_price[k]}, {}) == Bought::Yes) {
            ranges::add_count(o->tower_counts(k)[place->index], 1);
            inventory::announce_new_tower(*o, k, place->index);
            if (engine::Node* box = offer_box(*o, k)) box->set_active(false);
        }
    }
    REFRESH_GOODS();
    SET_TOWER();
    SERVE_DATA();
}

void MNG_GAME::REFRESH_GOODS() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    if (engine::Label* l = o->LABEL_TICKET.get())
        l->text = grouped(platform::profile().get_int(profile_key::USER_TICKET));
    if (engine::Label* l = o->LABEL_DIAMOND.get())
        l->text = grouped(platform::profile().get_int(profile_key::USER_DIAMOND));
}

void MNG_GAME::SERVE_DATA() {
    upload_profile();  // the hook itself checks for a network
}

}  // namespace rimguard
