#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/paths/UnicodeConversion.h"

namespace
{
std::vector<uint16_t> ToUTF16(const std::string& bytes, bool* ok = nullptr)
{
    std::vector<uint16_t> units(bytes.size() + 1);
    int32_t count = -1;
    const bool result = ConvertUTF8ToUTF16(bytes.data(), int32_t(bytes.size()), units.data(), count);
    if (ok != nullptr)
        *ok = result;
    units.resize(size_t(count));
    return units;
}

std::string ToUTF8(const std::vector<uint16_t>& units, bool* ok = nullptr)
{
    std::string bytes(units.size() * 4 + 1, '\0');
    int32_t count = -1;
    const bool result = ConvertUTF16ToUTF8(units.data(), int32_t(units.size()), bytes.data(), count);
    if (ok != nullptr)
        *ok = result;
    bytes.resize(size_t(count));
    return bytes;
}

TEST(UnicodeConversion, RoundTripsEveryEncodingLength)
{
    // 1, 2, 3 and 4 byte sequences; the 4-byte one becomes a surrogate pair.
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::vector<uint16_t> expected = {0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00};
    bool ok = false;
    EXPECT_EQ(ToUTF16(text, &ok), expected);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ToUTF8(expected, &ok), text);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ToUTF16("\xF4\x8F\xBF\xBF"), (std::vector<uint16_t>{0xDBFF, 0xDFFF}));   // U+10FFFF
}

TEST(UnicodeConversion, IllegalUTF8FailsWithCountZero)
{
    const char* const cases[] = {
        "\x80",               // lone trailing byte
        "a\xED\xA0\x80",      // encoded surrogate
        "\xC0\xAF",           // overlong '/'
        "\xE0\x80\xAF",       // overlong three-byte form
        "\xF4\x90\x80\x80",   // above U+10FFFF
        "\xC3\x41",           // trailing byte out of range
        "\xF8\x88\x80\x80\x80",  // five-byte form
    };
    for (const char* c : cases)
    {
        bool ok = true;
        EXPECT_TRUE(ToUTF16(c, &ok).empty()) << c;
        EXPECT_FALSE(ok) << c;
    }
}

TEST(UnicodeConversion, SequenceCutOffAtTheEndIsDropped)
{
    bool ok = false;
    EXPECT_EQ(ToUTF16("ab\xE2\x82", &ok), (std::vector<uint16_t>{'a', 'b'}));
    EXPECT_TRUE(ok);

    const uint8_t bytes[] = {'x', 0xE2, 0x82};
    const uint8_t* source = bytes;
    uint16_t units[3];
    uint16_t* target = units;
    EXPECT_EQ(ConvertUTF8ToUTF16Units(source, bytes + 3, target), kSourceExhausted);
    EXPECT_EQ(source, bytes + 1);   // points at the sequence that stopped it
    EXPECT_EQ(target, units + 1);
}

TEST(UnicodeConversion, UnpairedSurrogatesInUTF16)
{
    // Lenient wrapper: encoded by themselves.
    EXPECT_EQ(ToUTF8({'a', 0xD800}), "a\xED\xA0\x80");
    EXPECT_EQ(ToUTF8({0xDC00, 'b'}), "\xED\xB0\x80" "b");
    EXPECT_EQ(ToUTF8({0xD800, 'b'}), "\xED\xA0\x80" "b");

    // Strict: illegal, except a high surrogate as the very last unit.
    const uint16_t units[] = {'a', 0xD800, 'b'};
    uint8_t bytes[16];
    const uint16_t* source = units;
    uint8_t* target = bytes;
    EXPECT_EQ(ConvertUTF16ToUTF8Units(source, units + 3, target, bytes + 16, false), kSourceIllegal);
    EXPECT_EQ(source, units + 1);
    source = units;
    target = bytes;
    EXPECT_EQ(ConvertUTF16ToUTF8Units(source, units + 2, target, bytes + 16, false), kConversionOK);
    EXPECT_EQ(target, bytes + 4);
}

TEST(UnicodeConversion, TargetExhaustedWritesNoPartialCharacter)
{
    const uint16_t units[] = {'a', 0x20AC};
    uint8_t bytes[3] = {0, 0, 0};
    const uint16_t* source = units;
    uint8_t* target = bytes;
    EXPECT_EQ(ConvertUTF16ToUTF8Units(source, units + 2, target, bytes + 3, true), kTargetExhausted);
    EXPECT_EQ(source, units + 1);
    EXPECT_EQ(target, bytes + 1);
    EXPECT_EQ(bytes[1], 0);
}
}
