// MNG_SHOP: relic draws, ticket packs and the purchase prompt.
#include "lobby/mng_shop.h"

#include <string>

#include "core/mng_exp.h"
#include "core/mng_relic.h"
#include "core/profile_keys.h"
#include "core/purchase.h"
#include "core/value_ranges.h"
#include "engine/engine.h"
#include "engine/ui/animated_sprite.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "lobby/mng_main.h"
#include "platform/i18n.h"
#include "platform/network.h"
#include "platform/profile_store.h"
#include "services/context.h"
#include "services/rewarded_video.h"

using engine::Node;

namespace rimguard {

// Sells relic draws and ticket packs for diamonds, and gives a free draw for a watched video. A
// paid purchase is a routine: it opens the prompt, waits while _BUY_STATE is BUY_STAY, and goes on
// once BUY_SELECT has written the answer. Paid and free relic draws meet in draw(), which rolls
// and applies a grade inside buy(); after_draw() then redraws the lobby and uploads. In this table
// roll_end is a running total, so the rows must stay in ascending order; UNIQUE's end is counted
// back from the top, which leaves EPIC exactly RELIC_PER_04 rolls.
const std::array<RelicGrade, 5> relic_grades = {{
    {rarity_table[RATE::NORMAL].name, SHOP::RELIC_PER_00, SHOP::RELIC_RATE_NORMAL, SHOP::RELIC_REWARD_NORMAL,
     tr_mark("노말 등급")},
    {rarity_table[RATE::MAGIC].name, SHOP::RELIC_PER_00 + SHOP::RELIC_PER_01, SHOP::RELIC_RATE_MAGIC,
     SHOP::RELIC_REWARD_MAGIC, tr_mark("매직 등급")},
    {rarity_table[RATE::RARE].name, SHOP::RELIC_PER_00 + SHOP::RELIC_PER_01 + SHOP::RELIC_PER_02,
     SHOP::RELIC_RATE_RARE, SHOP::RELIC_REWARD_RARE, tr_mark("레어 등급")},
    {rarity_table[RATE::UNIQUE].name, SHOP::RELIC_PER_MAX - SHOP::RELIC_PER_04, SHOP::RELIC_RATE_UNIQUE,
     SHOP::RELIC_REWARD_UNIQUE, tr_mark("유니크 등급")},
    {rarity_table[RATE::EPIC].name, SHOP::RELIC_PER_MAX, SHOP::RELIC_RATE_EPIC, SHOP::RELIC_REWARD_EPIC,
     tr_mark("에픽 등급")},
}};

// CO_TICKET compares these names with the pressed node's, so a node renamed on one side only would
// lose its pack.
const std::array<TicketPack, 4> ticket_packs = {{
    {"4_PRODUCT_0", SHOP::TICKET_PRICE_00, SHOP::TICKET_GIVE_00},
    {"4_PRODUCT_1", SHOP::TICKET_PRICE_01, SHOP::TICKET_GIVE_01},
    {"4_PRODUCT_2", SHOP::TICKET_PRICE_02, SHOP::TICKET_GIVE_02},
    {"4_PRODUCT_3", SHOP::TICKET_PRICE_03, SHOP::TICKET_GIVE_03},
}};

namespace {

// These helpers do nothing for a missing node or component, so a draw can still change the profile
// when the lobby's widgets are gone.
void show(const engine::Ref<Node>& n, bool on) {
    if (Node* node = n.get()) node->set_active(on);
}
void show(Node* n, bool on) {
    if (n) n->set_active(on);
}
void set_label(Node* n, const std::string& text) {
    if (engine::Label* l = n ? n->get<engine::Label>() : nullptr) l->text = text;
}
void set_sprite(Node* n, const std::string& name) {
    if (engine::Sprite* s = n ? n->get<engine::Sprite>() : nullptr) s->sprite_name = name;
}
int32_t relic_level(int n) {
    return platform::profile().get_int(relic_level_key(n));
}

constexpr float kRevealSec = 0.6f;

}  // namespace

// The first row whose end lies above the roll wins, so a roll equal to a row's end falls into the
// next grade. 999 is the last EPIC roll, and 1000 gives null.
const RelicGrade* grade_of_roll(int32_t roll) {
    if (roll < 0) return nullptr;
    for (const RelicGrade& g : relic_grades)
        if (roll < g.roll_end) return &g;
    return nullptr;
}

const RelicGrade* find_grade(const std::string& name) {
    for (const RelicGrade& g : relic_grades)
        if (name == g.name) return &g;
    return nullptr;
}

bool any_relic_below_max() {
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n)
        if (relic_level(n) < BALANCE::LEVEL_RELIC_MAX) return true;
    return false;
}

// BUY_SET_RELIC reuses _RANDOM for the relic's index, so the roll has to become a grade name
// before that call.
std::string MNG_SHOP::roll_grade() {
    _RANDOM = engine::eng().random_range(0, SHOP::RELIC_PER_MAX);
    const RelicGrade* g = grade_of_roll(_RANDOM);
    return g ? std::string(g->name) : "";
}

void MNG_SHOP::BUY_RELIC(Node& _product) {
    MNG_MAIN* lobby = MNG_MAIN::H();
    if (!platform::has_network()) {
        if (lobby) show(lobby->RESULT_INTERNET, true);
        return;
    }
    if (_product.name() == "4_PRODUCT_0") {
        // Nothing is drawn yet: the reward comes back later through the video_reward hook set in
        // awake().
        services::rewarded_video().open("REWARD_RELIC");
    } else if (_product.name() == "4_PRODUCT_1") {
        start_routine(CO_RELIC());
    }
}

void MNG_SHOP::open_prompt(const std::string& what) {
    MNG_MAIN* lobby = MNG_MAIN::H();
    if (!lobby) return;
    show(lobby->RESULT_BUY, true);
    if (Node* prompt = lobby->RESULT_BUY.get()) set_label(prompt->find_descendant("LABEL_BUY"), what);
    // Clears the answer of the previous purchase. Without this, an old BUY_SUCCESS would end the
    // waiting loop at once and the purchase would go ahead unasked.
    _BUY_STATE = SHOP::BUY_STAY;
}

engine::Routine MNG_SHOP::CO_RELIC() {
    open_prompt(trn("다이아 {n}개로 유물을 뽑을까요?", SHOP::RELIC_PRICE_00));
    while (_BUY_STATE == SHOP::BUY_STAY) co_await engine::next_frame();
    if (_BUY_STATE != SHOP::BUY_SUCCESS) co_return;  // cancelled: nothing paid
    platform::ProfileStore& store = platform::profile();
    // The balance is read after the answer because it can change while the prompt is open. At a
    // price of 300, a player with 299 diamonds gets RESULT_FAIL here; draw() has no notice of its
    // own for a short balance.
    if (store.get_int(profile_key::USER_DIAMOND) < SHOP::RELIC_PRICE_00) {
        if (MNG_MAIN* lobby = MNG_MAIN::H()) show(lobby->RESULT_FAIL, true);
    } else if (any_relic_below_max()) {  // with every relic at the cap nothing is drawn and nothing paid
        draw({profile_key::USER_DIAMOND, SHOP::RELIC_PRICE_00});
    }
    after_draw();
    co_await engine::next_frame();
}

void MNG_SHOP::awake() {
    // The hook captures no pointer and looks the shop up when the reward arrives. Other tags are
    // ignored, and with every relic at the cap it ends without a draw or a redraw.
    services::context().video_reward = [](const std::string& reward_tag) {
        if (reward_tag != "REWARD_RELIC") return;
        if (MNG_SHOP* shop = MNG_SHOP::H(); shop && any_relic_below_max()) shop->VIDEO_DRAW();
    };
}

void MNG_SHOP::on_destroy() {
    services::context().video_reward = {};
}

void MNG_SHOP::VIDEO_DRAW() {
    draw({});
    after_draw();
}

void MNG_SHOP::draw(Price price) {
    // The roll and the relic change run in the callback so that they belong to the same purchase
    // as the payment. BUY_SET_RELIC has already shown the effect panel by the time buy() reports
    // NotSaved, which is why it is hidden again below.
    if (buy(platform::profile(), price, [&] { BUY_SET_RELIC(roll_grade()); }) != Bought::NotSaved) return;
    if (MNG_MAIN* lobby = MNG_MAIN::H()) show(lobby->RESULT_RELIC_EFFECT, false);  // nothing was drawn
}

void MNG_SHOP::after_draw() {
    if (MNG_EXP* exp = MNG_EXP::H()) exp->REFRESH_RELIC_EXP();
    if (MNG_MAIN* lobby = MNG_MAIN::H()) {
        lobby->REFRESH_SHOP();
        lobby->REFRESH_RELIC();
        lobby->SERVE_DATA();
    }
}

bool MNG_SHOP::BUY_SET_RELIC(const std::string& _rate) {
    if (!any_relic_below_max()) return false;  // the pick below would never end
    int n = 0;
    // Picks again until it hits a relic below the cap: with relic 2 at level 5, a pick of 2 is
    // thrown away and another is made.
    do {  // relics at the cap are never drawn
        n = engine::eng().random_range(0, LENGTH::QUANTITY_RELIC);
        _RANDOM = n;
        _NAME_RELIC = "3_RELIC_BOARD_" + std::to_string(n);
    } while (relic_level(n) >= BALANCE::LEVEL_RELIC_MAX);

    MNG_MAIN* lobby = MNG_MAIN::H();
    Node* result = lobby ? lobby->RESULT_RELIC.get() : nullptr;
    Node* picture = result ? result->find("PICTURE") : nullptr;
    set_sprite(picture, "OBJECT_RELIC_" + std::to_string(n));
    set_sprite(picture ? picture->find("GEM") : nullptr, "OBJECT_GEM_" + _rate);

    if (const RelicGrade* g = find_grade(_rate)) {
        platform::ProfileStore& store = platform::profile();
        // The test is strict, so a relic already at the grade's level counts as a duplicate. For a
        // grade of level 3, a relic at level 1 goes straight to 3, while one at level 3 gets the
        // grade's reward as experience.
        if (relic_level(n) < g->level) {  // the relic jumps to the grade; its experience starts over
            store.set_int(relic_level_key(n), g->level);
            store.set_int(relic_exp_key(n), 1);
            set_label(result ? result->find("LABEL_GRADE") : nullptr, tr(g->text));
            set_label(result ? result->find("LABEL_OUTCOME") : nullptr, tr("최고 등급 획득!"));
        } else {  // a duplicate: relic experience
            if (MNG_EXP* exp = MNG_EXP::H()) exp->SET_RELIC_EXP(_NAME_RELIC, g->reward);
            set_label(result ? result->find("LABEL_GRADE") : nullptr, tr(g->text));
            set_label(result ? result->find("LABEL_OUTCOME") : nullptr,
                      trf("유물 경험치 +{exp} 획득!", {{"exp", g->reward}}));
        }
    }
    // The level is read again after the change, so the text describes the relic as it now stands.
    if (result) set_label(result->find("LABEL_EFFECT"), relic_description(n, relic_level(n)));
    if (lobby) show(lobby->RESULT_RELIC_EFFECT, true);
    return true;
}

void MNG_SHOP::BUY_RELIC_EFFECT() {
    start_routine(CO_RELIC_EFFECT());
}

engine::Routine MNG_SHOP::CO_RELIC_EFFECT() {
    MNG_MAIN* lobby = MNG_MAIN::H();
    if (!lobby) co_return;
    // Refs are kept across the wait because the lobby's nodes may be gone when it ends; show()
    // then finds no node and does nothing.
    engine::Ref<Node> panel = lobby->RESULT_RELIC_EFFECT;
    engine::Ref<Node> result = lobby->RESULT_RELIC;
    Node* p = panel.get();
    if (!p) co_return;
    engine::Ref<Node> closed(p->find("CLOSED")), effect(p->find("EFFECT"));
    if (Node* fx = effect.get()) {
        if (auto* a = fx->get<engine::AnimatedSprite>()) a->set_animation("SHOP_EFFECT_1_00", a->frame_count);
        if (Node* inner = fx->find("EFFECT_2"))
            if (auto* a = inner->get<engine::AnimatedSprite>())
                a->set_animation("SHOP_EFFECT_2_00", a->frame_count);
    }
    show(closed.get(), false);
    show(effect.get(), true);
    co_await engine::wait(kRevealSec);
    // The panel goes back to its closed look before it is hidden, ready for the next draw, and
    // then gives way to the result BUY_SET_RELIC filled in.
    show(closed.get(), true);
    show(effect.get(), false);
    show(panel.get(), false);
    show(result.get(), true);
}

void MNG_SHOP::BUY_SELECT(Node& _obj) {
    if (_obj.name() == "5_CANCEL") _BUY_STATE = SHOP::BUY_CANCEL;
    // Only the answer is recorded here; the waiting routine acts on it at its next poll.
    if (_obj.name() == "5_BUY") _BUY_STATE = SHOP::BUY_SUCCESS;
    if (MNG_MAIN* lobby = MNG_MAIN::H()) show(lobby->RESULT_BUY, false);
}

void MNG_SHOP::BUY_TICKET(Node& _product) {
    if (!platform::has_network()) {
        if (MNG_MAIN* lobby = MNG_MAIN::H()) show(lobby->RESULT_INTERNET, true);
        return;
    }
    // The name is handed over as a copy, since the routine runs on for many frames after this call
    // and may outlive the node.
    start_routine(CO_TICKET(_product.name()));
}

engine::Routine MNG_SHOP::CO_TICKET(std::string _product) {
    // Points into the constant table, so it stays valid while the prompt is open. For an unknown
    // name it stays null: the prompt asks the general question, and confirming it buys nothing.
    const TicketPack* pack = nullptr;
    for (const TicketPack& p : ticket_packs)
        if (_product == p.node) pack = &p;
    open_prompt(pack ? trf("다이아 {price}개로 티켓 {tickets}장을 살까요?",
                           {{"price", pack->price}, {"tickets", pack->tickets}})
                     : tr("구매하시겠습니까?"));
    while (_BUY_STATE == SHOP::BUY_STAY) co_await engine::next_frame();
    if (_BUY_STATE != SHOP::BUY_SUCCESS) co_return;  // cancelled: nothing paid, nothing redrawn
    MNG_MAIN* lobby = MNG_MAIN::H();
    if (pack) {
        platform::ProfileStore& store = platform::profile();
        const Bought bought = buy(store, {profile_key::USER_DIAMOND, pack->price}, [&] {
            // A counter near the top (a damaged profile, a restored record) fills up, never wraps.
            store.set_int(profile_key::USER_TICKET,
                          ranges::profile_plus(store.get_int(profile_key::USER_TICKET), pack->tickets));
        });
        if (lobby && bought != Bought::NotSaved)
            show(bought == Bought::Yes ? lobby->RESULT_SUCCESS : lobby->RESULT_FAIL, true);
    }
    if ((lobby = MNG_MAIN::H())) {
        lobby->REFRESH_SHOP();
        lobby->SERVE_DATA();
    }
}

}  // namespace rimguard
