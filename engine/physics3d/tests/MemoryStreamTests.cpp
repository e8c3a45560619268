#include <gtest/gtest.h>
#include <vector>
#include "engine/physics3d/MemoryStream.h"

TEST(MemoryStreamTest, WritesGrowByAtLeast4096OrTwiceALargeWrite)
{
    struct Case
    {
        uint32_t written, capacity;
    };
    const std::vector<uint8_t> bytes(5000, 7);
    for (const Case& c : {Case{5000, 10000}, Case{100, 4096}, Case{0, 4096}})
    {
        MemoryStream stream(nullptr, 0);
        EXPECT_EQ(stream.write(bytes.data(), c.written), c.written);
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.written;
        EXPECT_EQ(stream.GetWrittenSize(), c.written);
    }
    MemoryStream stream(nullptr, 0);
    stream.write(bytes.data(), 100);
    stream.write(bytes.data(), 100);
    EXPECT_EQ(stream.GetCapacity(), 4096u) << "room left: written in place";
    EXPECT_EQ(stream.GetData()[199], 7);
}

TEST(MemoryStreamTest, ReadsStopAtTheEndOfTheData)
{
    std::vector<uint8_t> source(60);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i);
    MemoryStream wrapped(source.data(), uint32_t(source.size()));
    wrapped.SetReadPosition(20);
    std::vector<uint8_t> out(100, 0xEE);
    EXPECT_EQ(wrapped.read(out.data(), 100), 40u);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[39], 59);
    EXPECT_EQ(out[40], 0xEE) << "nothing past the buffer";
    EXPECT_EQ(wrapped.read(out.data(), 1), 0u);
    EXPECT_EQ(wrapped.write(source.data(), 4), 0u) << "a caller's bytes are not written";

    // An owned block reads back only what was written, not the rest of its capacity.
    MemoryStream owned(nullptr, 0);
    owned.write(source.data(), 10);
    EXPECT_EQ(owned.read(out.data(), 100), 10u);
}
