#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "engine/core/text/ChunkedTextBuffer.h"

namespace
{
TEST(ChunkedTextBuffer, WritesAcrossBlocks)
{
    ChunkedTextBuffer buffer(4, kMemTempAlloc);
    buffer.Write("", 0);
    EXPECT_EQ(buffer.GetSize(), 0u);
    buffer.Write("abc", 3);
    buffer.Write("defghij", 7);   // fills the first block, one full block, and two bytes of a third
    buffer.Write("k", 1);
    EXPECT_EQ(buffer.GetSize(), 11u);
    core::string text = buffer.ToString();
    EXPECT_EQ(std::string(text.data(), text.size()), "abcdefghijk");
}

TEST(ChunkedTextBuffer, WritersFillWindowsInPlace)
{
    ChunkedTextBuffer buffer(8, kMemTempAlloc);
    char* windowEnd = nullptr;
    EXPECT_EQ(buffer.ReserveWindow(windowEnd, false), nullptr);
    char* cursor = buffer.ReserveWindow(windowEnd, true);
    ASSERT_EQ(windowEnd - cursor, 8);
    std::memcpy(cursor, "12345", 5);
    windowEnd = cursor + 5;
    cursor = buffer.ReserveWindow(windowEnd, true);   // room left: same block
    EXPECT_EQ(windowEnd - cursor, 3);
    std::memcpy(cursor, "678", 3);
    windowEnd = cursor + 3;
    cursor = buffer.ReserveWindow(windowEnd, true);   // full: a new block
    EXPECT_EQ(windowEnd - cursor, 8);
    *cursor = '9';
    windowEnd = cursor + 1;
    buffer.ReserveWindow(windowEnd, false);
    EXPECT_EQ(buffer.GetSize(), 9u);
    core::string text = buffer.ToString();
    EXPECT_EQ(std::string(text.data(), text.size()), "123456789");
}
}
