#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/random/RandomState.h"

namespace
{
TEST(RandomState, InitRandomLanes)
{
    RandomLanes lanes;
    InitRandomLanes(lanes, 0);
    EXPECT_EQ(lanes.x[0], 0u);
    EXPECT_EQ(lanes.y[0], 1u);
    EXPECT_EQ(lanes.z[0], 1812433254u);
    EXPECT_EQ(lanes.w[0], 1900727103u);
    EXPECT_EQ(lanes.x[1], 367u);
    // The closed forms, with wrapping arithmetic, for a negative seed.
    InitRandomLanes(lanes, -5);
    for (uint32_t k = 0; k < 4; ++k)
    {
        uint32_t s = uint32_t(-5) + 367u * k;
        EXPECT_EQ(lanes.x[k], s);
        EXPECT_EQ(lanes.z[k], s * 88293849u + 1812433254u);
        EXPECT_EQ(lanes.w[k], s * 1790253981u + 1900727103u);
    }
}

TEST(RandomState, SeedingsDiffer)
{
    RandomState a, b;
    SeedRandomState(a);
    SeedRandomState(b);
    EXPECT_NE(std::memcmp(&a, &b, sizeof(a)), 0);
    // Without the system's random source the counter and the clocks still tell them apart.
    SeedRandomStateFromHostState(a);
    SeedRandomStateFromHostState(b);
    EXPECT_NE(std::memcmp(&a, &b, sizeof(a)), 0);
}

TEST(RandomState, GlobalStateExistsAfterStartUp)
{
    RandomState* state = GetGlobalRandomState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(GetGlobalRandomState(), state);
    RandomState copy = *state;
    uint32_t first = copy.Next();
    EXPECT_EQ(copy.w, first);
    EXPECT_EQ(copy.x, state->y);
}

TEST(RandomState, XorshiftStep)
{
    RandomState s = {1, 2, 3, 4};
    uint32_t t = 1u ^ (1u << 11);
    uint32_t expected = 4u ^ (4u >> 19) ^ t ^ (t >> 8);
    EXPECT_EQ(s.Next(), expected);
    EXPECT_EQ(s.x, 2u);
    EXPECT_EQ(s.z, 4u);
}
} // namespace
