// World transforms kept from call to call: they follow every change of a node, of its ancestors
// and of its parent, and match the transforms multiplied out afresh.
#include <gtest/gtest.h>

#include <functional>

#include "engine/node.h"

using namespace engine;

namespace {

// The world matrix multiplied out from the chain, as it would be with no cache.
Affine2 afresh(const Node& n) {
    Affine2 m = Affine2::trs(n.local_position.xy(), n.local_rotation.z, {n.local_scale.x, n.local_scale.y});
    for (const Node* p = n.parent(); p; p = p->parent())
        m = Affine2::trs(p->local_position.xy(), p->local_rotation.z, {p->local_scale.x, p->local_scale.y}) *
            m;
    return m;
}

void expect_near(const Affine2& a, const Affine2& b) {
    for (auto [x, y] : {std::pair{a.a, b.a}, {a.b, b.b}, {a.c, b.c}, {a.d, b.d}, {a.tx, b.tx}, {a.ty, b.ty}})
        EXPECT_NEAR(x, y, 1e-4f);
}

}  // namespace

TEST(Transform, the_kept_world_matrix_follows_the_node_its_ancestors_and_a_new_parent) {
    Node root("root"), other("other");
    Node* arm = root.create_child("arm");
    Node* hand = arm->create_child("hand");
    arm->local_position = {2, 0, 0};
    arm->local_rotation.z = 90;
    hand->local_position = {1, 0, 0};
    Vec2 at = hand->world_matrix().apply({0, 0});
    EXPECT_NEAR(at.x, 2, 1e-5f);
    EXPECT_NEAR(at.y, 1, 1e-5f);

    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"the node moves", [&] { hand->local_position.x = 3; }},
        {"the node turns", [&] { hand->local_rotation.z = 30; }},
        {"the parent grows",
         [&] {
             arm->local_scale = {2, 0.5f, 1};
         }},
        {"the root moves",
         [&] {
             root.local_position = {-5, 4, 0};
         }},
        {"the root turns back and forth",
         [&] { root.local_rotation.z = 45, (void)hand->world_matrix(), root.local_rotation.z = 0; }},
        {"nothing changes", [] {}},
        {"the node moves after its own matrix was read",
         [&] { hand->local_position.y = 2, (void)hand->local_matrix(); }},
        {"a new parent",
         [&] {
             other.local_position = {10, 10, 0}, arm->set_parent(&other);
         }},
    };
    for (auto& s : steps) {
        s.change();
        expect_near(hand->world_matrix(), afresh(*hand));
        expect_near(arm->world_matrix(), afresh(*arm));
        EXPECT_NEAR(hand->world_position().x, afresh(*hand).tx, 1e-4f) << s.what;
    }
}
