// Timed routines: game-time waits, the time scale, nesting, and the end with their component.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_fixture.h"

using namespace engine;

namespace {
// Routines that note when they resume, driven frame by frame to pin down waiting, nesting and
// ending. A component's routine is handed to start_routine(), runs at once to its first wait, and
// is then resumed by later frames. The marks it leaves pair a step with the frame index, so the
// tests can check the exact frame and not just the order. Sixty frames make one second of game
// time at scale 1.
struct Ticker : Component {
    std::vector<std::pair<int, uint64_t>> marks;  // (step, frame)
    Routine steps(double each) {
        for (int i = 1; i <= 3; ++i) {
            co_await wait(each);
            marks.emplace_back(i, eng().frame_index());
        }
    }
    Routine inner(int tag) {
        co_await next_frame();
        marks.emplace_back(tag, eng().frame_index());
    }
    Routine outer() {
        marks.emplace_back(0, eng().frame_index());
        // Awaiting a routine suspends this one until the inner one has finished, so the marks come
        // in call order.
        co_await inner(1);
        co_await inner(2);
        marks.emplace_back(3, eng().frame_index());
    }
};
}  // namespace

TEST_F(EngineTest, a_routine_runs_at_once_up_to_its_first_wait_and_then_in_game_time) {
    auto* t = root().create_child("T")->add<Ticker>();
    t->start_routine(t->steps(1.0));
    EXPECT_TRUE(t->marks.empty());
    // One frame short of the second: 59 frames must not complete the wait, the 60th must.
    frames(59);
    EXPECT_TRUE(t->marks.empty());
    frames(1);
    ASSERT_EQ(t->marks.size(), 1u);
    EXPECT_EQ(t->marks[0].second, 60u);
    frames(120);
    EXPECT_EQ(t->marks.size(), 3u);
    // After its third wait the routine returns and is dropped from the engine's count.
    EXPECT_EQ(e.routine_count(), 0u);
}

TEST_F(EngineTest, a_wait_stands_still_while_the_time_scale_is_zero) {
    auto* t = root().create_child("T")->add<Ticker>();
    t->start_routine(t->steps(0.5));
    frames(20);
    e.set_time_scale(0);
    frames(600);
    EXPECT_TRUE(t->marks.empty());
    e.set_time_scale(1);
    // 20 of the wait's 30 frames were spent before the pause. The 600 paused frames count for
    // nothing, so 10 remain: nine are too few, the tenth ends it.
    frames(9);
    EXPECT_TRUE(t->marks.empty());
    frames(1);
    EXPECT_EQ(t->marks.size(), 1u);
}

TEST_F(EngineTest, wait_real_runs_while_paused_and_a_divided_wait_lands_on_its_frame) {
    struct R : Component {
        int done = 0;
        Routine real() {
            co_await wait_real(0.5);
            ++done;
        }
        Routine quarter() {
            co_await wait(1.0f / 4);  // a one-second wait at speed x4
            ++done;
        }
    };
    auto* r = root().create_child("R")->add<R>();
    e.set_time_scale(0);
    r->start_routine(r->real());
    // Thirty frames are half a second of real time, which passes although game time stands still.
    frames(30);
    EXPECT_EQ(r->done, 1);
    e.set_time_scale(1);
    r->start_routine(r->quarter());
    // A quarter second is 15 frames, so the wait must end on the 15th, neither early nor a frame
    // late through rounding.
    frames(14);
    EXPECT_EQ(r->done, 1);
    frames(1);
    EXPECT_EQ(r->done, 2);
}

TEST_F(EngineTest, an_awaited_routine_runs_inside_its_caller) {
    auto* t = root().create_child("T")->add<Ticker>();
    t->start_routine(t->outer());
    frames(3);
    ASSERT_EQ(t->marks.size(), 4u);
    EXPECT_EQ(t->marks[1], (std::pair<int, uint64_t>{1, 1}));
    // inner(2) starts in the same frame in which inner(1) ends, so nesting costs no extra frame:
    // the marks fall in frames 1 and 2.
    EXPECT_EQ(t->marks[2], (std::pair<int, uint64_t>{2, 2}));
    EXPECT_EQ(t->marks[3].first, 3);
}

TEST_F(EngineTest, a_routine_ends_with_its_component_and_can_be_stopped) {
    Node* n = root().create_child("T");
    auto* t = n->add<Ticker>();
    t->start_routine(t->steps(1.0));
    auto* u = root().create_child("U")->add<Ticker>();
    RoutineId id = u->start_routine(u->steps(1.0));
    frames(30);
    e.destroy_now(n);
    u->stop_routine(id);
    // Long enough for all three one-second waits, so any routine still alive would have left
    // marks.
    frames(300);
    EXPECT_EQ(e.routine_count(), 0u);
    EXPECT_TRUE(u->marks.empty());
}

TEST_F(EngineTest, routines_of_an_inactive_node_stand_still) {
    Node* n = root().create_child("T");
    auto* t = n->add<Ticker>();
    t->start_routine(t->steps(0.5));
    n->set_active(false);
    frames(120);
    EXPECT_TRUE(t->marks.empty());
    n->set_active(true);
    // None of the wait passed while the node was inactive, so the full 30 frames are needed after
    // it wakes.
    frames(30);
    EXPECT_EQ(t->marks.size(), 1u);
}
