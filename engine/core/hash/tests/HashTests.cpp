#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/hash/CityHash.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/hash/Sha1.h"
#include "engine/core/hash/SpookyHash.h"
#include "engine/core/hash/XXHash32.h"

namespace
{
// Published values: the short path, the tail, and the 16-byte stripes.
TEST(XXHash32, StandardValues)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    for (const Case& c : {Case{"", 0x02CC5D05u}, Case{"abc", 0x32D153FFu}, Case{"Nobody inspects the spammish repetition", 0xE2293B2Fu}})
        EXPECT_EQ(XXHash32(c.text, std::strlen(c.text), 0), c.hash) << c.text;
}

TEST(Crc32, StandardValuesAndAllFormsAgree)
{
    EXPECT_EQ(Crc32Finish(UpdateCrc32(kCrc32Start, "", "")), 0u);
    EXPECT_EQ(ComputeCrc32("", 0), 0u);
    EXPECT_EQ(ComputeCrc32("123456789"), 0xCBF43926u); // the standard check value
    EXPECT_EQ(ComputeCrc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);

    // The run-time table and the constant one agree on every byte value.
    unsigned char bytes[256];
    for (int i = 0; i < 256; ++i)
        bytes[i] = uint8_t(255 - i);
    BuildCrc32Table();
    EXPECT_EQ(UpdateCrc32(kCrc32Start, bytes, bytes + 256), Crc32Update(kCrc32Start, bytes, 256));

    // Feeding in pieces gives the same as one call.
    uint32_t state = Crc32Update(kCrc32Start, "1234", 4);
    const char tail[] = "56789";
    state = UpdateCrc32(state, tail, tail + 5);
    EXPECT_EQ(Crc32Finish(state), 0xCBF43926u);
}

TEST(Crc32, LowBytesOfUtf16MatchTheAsciiBytes)
{
    const char16_t text[] = u"abc";
    auto* units = reinterpret_cast<const uint16_t*>(text);
    const char bytes[] = "abc";
    EXPECT_EQ(UpdateCrc32LowBytes(kCrc32Start, units, units + 3), UpdateCrc32(kCrc32Start, bytes, bytes + 3));
}

TEST(CityHash64, EmptyInputIsK2AndEveryLengthPathIsAlignmentFree)
{
    EXPECT_EQ(CityHash64("", 0), 0x9AE16A3B2F90404Full);

    // Each length band (0-16, 17-32, 33-64, longer) reads unaligned input the same way.
    std::vector<unsigned char> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + 7);
    std::vector<unsigned char> shifted(data.size() + 1);
    std::memcpy(shifted.data() + 1, data.data(), data.size());
    std::vector<uint64_t> seen;
    for (size_t length : {1, 3, 4, 8, 16, 17, 32, 33, 64, 65, 128, 129, 300})
    {
        uint64_t h = CityHash64(data.data(), length);
        EXPECT_EQ(h, CityHash64(shifted.data() + 1, length)) << length;
        for (uint64_t other : seen)
            EXPECT_NE(h, other) << length;
        seen.push_back(h);
    }
}

TEST(SpookyHash, SeedsGoInAndTheHashComesOutThroughThem)
{
    std::vector<unsigned char> data(400);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 37 + 1);
    std::vector<unsigned char> shifted(data.size() + 3);
    std::memcpy(shifted.data() + 3, data.data(), data.size());

    std::vector<std::pair<uint64_t, uint64_t>> seen;
    for (size_t length : {0, 1, 12, 15, 16, 31, 32, 191, 192, 287, 288, 400})
    {
        uint64_t a = 1, b = 2;
        SpookyHash::Hash128(data.data(), length, &a, &b);
        uint64_t c = 1, d = 2;
        SpookyHash::Hash128(shifted.data() + 3, length, &c, &d);
        EXPECT_EQ(a, c) << length;
        EXPECT_EQ(b, d) << length;
        for (const auto& other : seen)
            EXPECT_FALSE(other.first == a && other.second == b) << length;
        seen.push_back({a, b});

        uint64_t e = 3, f = 2;
        SpookyHash::Hash128(data.data(), length, &e, &f);
        EXPECT_FALSE(e == a && f == b) << "the seed must matter at " << length;
    }
}

TEST(Sha1, StandardDigestsAsLowercaseHex)
{
    struct Case
    {
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases)
    {
        core::string hex = ComputeSHA1Hex(c.input.data(), c.input.size());
        EXPECT_EQ(hex.size(), 40u);
        EXPECT_EQ(hex, c.hex) << c.input.size();
    }
}
} // namespace
