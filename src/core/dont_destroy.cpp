// The kept nodes and their twins.
#include "core/dont_destroy.h"

#include "engine/engine.h"

using namespace engine;

namespace rimguard {

namespace {

bool has_kept_twin(const Node& n) {
    for (auto& kept : eng().kept_root().children())
        if (kept.get() != &n && kept->alive() && kept->name() == n.name()) return true;
    return false;
}

}  // namespace

// The twin is found as the scene wakes, before any component of the node has started: it is
// switched off at once (so none of them ever starts) and removed at the end of the frame.
void DontDestroy::awake() {
    if (!has_kept_twin(node())) return;
    twin_ = true;
    node().set_active(false);
    eng().destroy(&node());
}

void DontDestroy::start() {
    if (twin_) return;
    if (has_kept_twin(node())) {  // two copies in one scene: the one kept first stays
        node().set_active(false);
        eng().destroy(&node());
        return;
    }
    eng().keep_across_scenes(node());
}

}  // namespace rimguard
