#include <gtest/gtest.h>
#include "engine/render/renderer/RendererSorting.h"

TEST(RendererSortKey, LayerThenOrderAsOneUnsignedNumber)
{
    EXPECT_EQ(0x7FFF0000u, MakeRendererSortKey(-1, -32768));
    EXPECT_EQ(0x80008000u, MakeRendererSortKey(0, 0));
    EXPECT_EQ(0xFFFFFFFFu, MakeRendererSortKey(32767, 32767));
    // A lower layer sorts first whatever the orders; within a layer the order decides.
    EXPECT_LT(MakeRendererSortKey(-1, 32767), MakeRendererSortKey(0, -32768));
    EXPECT_LT(MakeRendererSortKey(2, -5), MakeRendererSortKey(2, 4));
}
