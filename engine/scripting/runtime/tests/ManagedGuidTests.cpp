#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedGuid.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using System::Guid;

class ManagedGuid : public testing::Test
{
protected:
    void SetUp() override { RuntimeTests::EnsureTestAssembly(); }

    // The GUID of the bytes 0, 1, ..., 15.
    static Guid Counting()
    {
        uint8_t bytes[16];
        for (int i = 0; i < 16; ++i)
            bytes[i] = uint8_t(i);
        return Guid::FromBytes(bytes);
    }

    static std::string ParseOutcome(const char* text)
    {
        try
        {
            return Guid::Parse(text ? Str(text) : nullptr).ToString()->ToUtf8();
        }
        catch (const ThrownException& thrown)
        {
            return ManagedClassName(thrown.GetException()->GetManagedClass());
        }
    }
};

TEST_F(ManagedGuid, TextFormsPutTheFirstFieldsMostSignificantByteFirst)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"", "03020100-0504-0706-0809-0a0b0c0d0e0f"},
        {"D", "03020100-0504-0706-0809-0a0b0c0d0e0f"},
        {"n", "030201000504070608090a0b0c0d0e0f"},
        {"B", "{03020100-0504-0706-0809-0a0b0c0d0e0f}"},
        {"p", "(03020100-0504-0706-0809-0a0b0c0d0e0f)"},
        {"X", "{0x03020100,0x0504,0x0706,{0x08,0x09,0x0a,0x0b,0x0c,0x0d,0x0e,0x0f}}"},
        {"Q", "<bad format>"},
        {"DD", "<bad format>"},
    };
    const Guid guid = Counting();
    for (const Case& c : cases)
    {
        std::u16string text;
        const bool formatted = AppendGuidText(text, guid, TextOf(Str(c.format)));
        EXPECT_EQ(c.expected, formatted ? NewString(text)->ToUtf8() : "<bad format>") << c.format;
    }
    Ref<System::Array<uint8_t>> bytes = guid.ToByteArray();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i, (*bytes)[i]);
    EXPECT_EQ("00000000-0000-0000-0000-000000000000", Guid::Empty.ToString()->ToUtf8());
    EXPECT_EQ(int32_t(0x0c060609), guid.GetHashCode());
    EXPECT_THROW(guid.ToString(Str("Q")), ThrownException);
}

TEST_F(ManagedGuid, ParseReadsEveryFormAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        const char* outcome;
    };
    const char* const expected = "03020100-0504-0706-0809-0a0b0c0d0e0f";
    const Case cases[] = {
        {"03020100-0504-0706-0809-0a0b0c0d0e0f", expected},
        {" 03020100-0504-0706-0809-0A0B0C0D0E0F\t", expected},
        {"030201000504070608090a0b0c0d0e0f", expected},
        {"{03020100-0504-0706-0809-0a0b0c0d0e0f}", expected},
        {"(03020100-0504-0706-0809-0a0b0c0d0e0f)", expected},
        {"{0x3020100,0x504,0x706,{0x8,0x9,0xa,0xb,0xc,0xd,0xe,0xf}}", expected},
        {"{03020100-0504-0706-0809-0a0b0c0d0e0f)", "FormatException"},
        {"0302010-00504-0706-0809-0a0b0c0d0e0f", "FormatException"},
        {"030201000504070608090a0b0c0d0e0", "FormatException"},
        {"03020100-0504-0706-0809-0a0b0c0d0e0g", "FormatException"},
        {"{0x03020100,0x0504,0x0706,{0x08,0x09}}", "FormatException"},
        {"", "FormatException"},
        {nullptr, "ArgumentNullException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.outcome, ParseOutcome(c.text)) << (c.text ? c.text : "null");

    EXPECT_EQ(Counting(), Guid::ParseExact(Str("030201000504070608090a0b0c0d0e0f"), Str("N")));
    EXPECT_THROW(Guid::ParseExact(Str("030201000504070608090a0b0c0d0e0f"), Str("D")), ThrownException);
    Guid result = Counting();
    EXPECT_FALSE(Guid::TryParse(Str("nope"), result));
    EXPECT_EQ(Guid::Empty, result);
}

TEST_F(ManagedGuid, NewGuidsAreRandomVersionFourAndCompareUnsigned)
{
    const Guid a = Guid::NewGuid(), b = Guid::NewGuid();
    EXPECT_NE(a, b);
    const std::string text = a.ToString(Str("N"))->ToUtf8();
    EXPECT_EQ('4', text[12]);
    EXPECT_NE(std::string::npos, std::string("89ab").find(text[16]));

    Guid high = Guid::Empty, low = Guid::Empty;
    high._a = -1;
    low._a = 1;
    EXPECT_EQ(1, high.CompareTo(low));
    low._a = -1;
    low._k = 1;
    EXPECT_EQ(-1, high.CompareTo(low));
    EXPECT_TRUE(Box(a)->Equals(Box(Guid(a)).Get()));
    EXPECT_FALSE(Box(a)->Equals(Box(b).Get()));
}
