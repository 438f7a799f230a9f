// The engine's draws are libstdc++'s distributions reproduced: the desktop's seeds keep their
// results, and the browser build (libc++, whose distributions differ) draws the same numbers.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Independent of any library: the first draws of seed 1, as the desktop build has always made them.
TEST(Random, DrawsOfAKnownSeedAreFixed) {
    std::mt19937 g(1);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(engine::uniform_int(g, 0, 99));
    std::mt19937 h(1);
    const float f = engine::uniform_float(h, -2.0f, 3.0f);
    // mt19937(1) starts 1791095845, 4282876139, ...: Lemire's scaling maps them to x * 100 >> 32.
    EXPECT_EQ(ints[0], static_cast<int>((uint64_t{1791095845} * 100) >> 32));
    EXPECT_EQ(ints[1], static_cast<int>((uint64_t{4282876139} * 100) >> 32));
    EXPECT_FLOAT_EQ(f, 1791095845.0f / 4294967296.0f * 5.0f - 2.0f);
}

#ifdef __GLIBCXX__
// Against the library itself, over spans that take the rejection step and ones that do not.
TEST(Random, MatchesLibstdcxxDistributions) {
    struct Span {
        long lo, hi;
    };
    for (const Span s : {Span{0, 0}, Span{0, 1}, Span{0, 2}, Span{-5, 5}, Span{1, 40}, Span{60, 1800},
                         Span{0, 2147483646}, Span{-2147483647, 2147483646}}) {
        std::mt19937 a(7), b(7);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(engine::uniform_int<long>(a, s.lo, s.hi),
                      std::uniform_int_distribution<long>(s.lo, s.hi)(b))
                << "span " << s.lo << ".." << s.hi << ", draw " << i;
    }
    for (const auto& [lo, hi] :
         {std::pair{0.0f, 1.0f}, std::pair{-3.5f, 12.25f}, std::pair{360.0f, 720.0f}}) {
        std::mt19937 a(11), b(11);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(engine::uniform_float(a, lo, hi), std::uniform_real_distribution<float>(lo, hi)(b));
    }
}
#endif

}  // namespace
