// The routine scheduler: routines started by components, resumed once a frame when what they
// wait for (game time, real time, the next frame or a condition) is over, and stopped with their
// owner. A routine that fails is logged and dropped.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/routine_entry.h"

namespace engine {

namespace detail {

// The frame index of the engine now resuming a routine. suspend_current is a free function with no
// engine to ask, so resume publishes the number here.
thread_local uint64_t g_frame = 0;

namespace {
// Null except while Engine::resume is inside a routine.
thread_local RoutineEntry* g_running = nullptr;
}  // namespace

// Files the wait under the running entry. The leaf is the coroutine to continue, which may be
// nested inside the entry's root.
void suspend_current(std::coroutine_handle<> leaf, Suspension s) {
    RoutineEntry* e = g_running;
    if (!e) return;  // awaited outside a started routine: it will simply never resume
    e->leaf = leaf;
    e->remaining = s.seconds;
    e->wait = std::move(s);
    e->since_frame = g_frame;
}

}  // namespace detail

using detail::kWaitEpsilon;

RoutineId Engine::start_routine(Component& owner, Routine routine) {
    auto h = routine.release();
    if (!h) return 0;
    auto e = std::make_unique<detail::RoutineEntry>();
    e->id = next_routine_id_++;
    e->owner = &owner;
    e->owner_life = owner.life();
    e->root = h;
    e->leaf = h;
    e->since_frame = frame_index_;
    detail::RoutineEntry& ref = *e;
    routines_.push_back(std::move(e));
    // The routine runs up to its first wait here, before the caller has received its id.
    resume(ref);
    return ref.id;
}

// The previous values are saved and put back because a routine may start another one, which nests
// a second resume inside this one.
void Engine::resume(detail::RoutineEntry& e) {
    detail::RoutineEntry* prev = detail::g_running;
    uint64_t prev_frame = detail::g_frame;
    Component* prev_component = running_;
    detail::g_running = &e;
    detail::g_frame = frame_index_;
    // Cleared first, so that a kind still None after the resume shows that suspend_current was not
    // reached.
    e.wait = {detail::WaitKind::None, 0, {}};
    running_ = e.owner;
    e.leaf.resume();
    running_ = prev_component;
    detail::g_running = prev;
    detail::g_frame = prev_frame;
    if (e.root.done()) {
        e.done = true;
        if (e.root.promise().error) {
            try {
                std::rethrow_exception(e.root.promise().error);
            } catch (const std::exception& ex) {
                log(std::string("routine failed: ") + ex.what());
            } catch (...) {
                log("routine failed");
            }
        }
    } else if (e.wait.kind == detail::WaitKind::None) {
        e.wait.kind = detail::WaitKind::NextFrame;  // suspended on a foreign awaiter
        e.since_frame = frame_index_;
    }
}

void Engine::tick_routines() {
    // The count is fixed before the loop: routines started by a resumed one are appended behind it
    // and first looked at next frame. Indexing survives the vector growing.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineEntry& e = *routines_[i];
        if (e.done || e.cancelled) continue;
        // Must come before e.owner is followed below, since a dead owner may already be freed.
        if (!e.owner_life->alive) {
            e.cancelled = true;
            continue;
        }
        // A wait begun in this frame is not charged this frame's time: one begun in frame 10 first
        // counts down in frame 11.
        if (e.since_frame >= frame_index_) continue;
        // While the owner's node is inactive the wait stands still, real-time waits included.
        if (!e.owner->node().active_in_hierarchy()) continue;
        bool ready = false;
        switch (e.wait.kind) {
            case detail::WaitKind::GameTime:
                // A wait of 0.05 s at 0.02 s a frame leaves 0.03, 0.01, then -0.01, and resumes on
                // the third tick.
                e.remaining -= dt_;
                ready = e.remaining <= kWaitEpsilon;
                break;
            case detail::WaitKind::RealTime:
                e.remaining -= udt_;
                ready = e.remaining <= kWaitEpsilon;
                break;
            case detail::WaitKind::NextFrame:
                ready = true;
                break;
            case detail::WaitKind::Until:
                ready = !e.wait.until || e.wait.until();
                break;
            case detail::WaitKind::None:
                ready = true;
                break;
        }
        if (ready) resume(e);
    }
    // Entries are erased only after the loop. Stopping merely marks them, so a routine can stop
    // itself while it runs.
    std::erase_if(routines_, [](const auto& e) { return e->done || e->cancelled; });
}

void Engine::stop_routine(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id) e->cancelled = true;
}

// The life token is compared as well as the address, because a new component may be given the
// address of a freed one.
void Engine::stop_routines_of(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner && e->owner_life == owner.life()) e->cancelled = true;
}

size_t Engine::routine_count() const {
    size_t n = 0;
    for (auto& e : routines_)
        if (!e->done && !e->cancelled && e->owner_life->alive) ++n;
    return n;
}

}  // namespace engine
