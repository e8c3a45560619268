#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "engine/scripting/runtime/ManagedCulture.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumberFormat.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

namespace
{
std::u16string U16(const char* utf8)
{
    return std::u16string(TextOf(Str(utf8)));
}

// The text, or "<bad format>" when the format is refused.
template<class Append>
std::string Formatted(Append append)
{
    std::u16string text;
    if (!append(text))
        return "<bad format>";
    return NewString(text)->ToUtf8();
}

constexpr const char* kBad = "<bad format>";
} // namespace

TEST(ManagedNumberFormat, Integers)
{
    struct Case
    {
        int64_t value;
        int32_t byteSize;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {12345, 4, "", "12345"},
        {-12345, 4, "G", "-12345"},
        {12345, 4, "G3", "1.23E+04"},
        {12345, 4, "D8", "00012345"},
        {-42, 4, "d5", "-00042"},
        {0, 4, "D", "0"},
        {255, 4, "X", "FF"},
        {255, 4, "x4", "00ff"},
        {-1, 4, "X", "FFFFFFFF"},
        {-1, 1, "X2", "FF"},
        {-2, 2, "X", "FFFE"},
        {-1, 8, "X", "FFFFFFFFFFFFFFFF"},
        {1234567, 4, "N", "1,234,567.00"},
        {1234567, 4, "N0", "1,234,567"},
        {-1234, 4, "n1", "-1,234.0"},
        {12345, 4, "E", "1.234500E+004"},
        {12345, 4, "e2", "1.23e+004"},
        {12345, 4, "F", "12345.00"},
        {12345, 4, "F0", "12345"},
        {1234, 4, "C", "\u00A41,234.00"},
        {-1234, 4, "C0", "(\u00A41,234)"},
        {1, 4, "P", "100.00 %"},
        {-1, 4, "P0", "-100 %"},
        {INT64_MIN, 8, "", "-9223372036854775808"},
        {INT64_MIN, 8, "N0", "-9,223,372,036,854,775,808"},
        // Custom formats.
        {1234567, 4, "#,##0", "1,234,567"},
        {1234567, 4, "#,##0,,", "1"},
        {1234, 4, "0,0", "1,234"},
        {5, 4, "00.00", "05.00"},
        {0, 4, "#", ""},
        {0, 4, "0", "0"},
        {-5, 4, "0;(0)", "(5)"},
        {-5, 4, "0;", "-5"},
        {0, 4, "0;(0);'zero'", "zero"},
        {42, 4, "'#'0", "#42"},
        {42, 4, "\\#0", "#42"},
        {42, 4, "abc", "abc"},
        {42, 4, "#0 items", "42 items"},
        {123456, 4, "##-##", "1234-56"},
        // Formats integers refuse.
        {12345, 4, "R", kBad},
        {12345, 4, "Q", kBad},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Formatted([&](std::u16string& out) { return AppendManagedSigned(out, c.value, c.byteSize, U16(c.format)); }))
            << c.value << " as \"" << c.format << "\"";
    EXPECT_EQ("18,446,744,073,709,551,615", Formatted([](std::u16string& out) { return AppendManagedUnsigned(out, UINT64_MAX, u"N0"); }));
    EXPECT_EQ("FFFFFFFFFFFFFFFF", Formatted([](std::u16string& out) { return AppendManagedUnsigned(out, UINT64_MAX, u"X"); }));
}

TEST(ManagedNumberFormat, Doubles)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {1.5, "", "1.5"},
        {0.1 + 0.2, "", "0.3"},
        {3.14159265358979323846, "", "3.14159265358979"},
        {1e20, "", "1E+20"},
        {1e15, "", "1E+15"},
        {123456789012345.0, "", "123456789012345"},
        {123456789012345678.0, "", "1.23456789012346E+17"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {-0.0, "", "0"},
        {std::nan(""), "F2", "NaN"},
        {inf, "", "Infinity"},
        {-inf, "N", "-Infinity"},
        // Rounding works on the 15 kept digits, half away from zero.
        {1.005, "F2", "1.01"},
        {0.125, "F2", "0.13"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {-0.001, "F2", "0.00"},
        {0.1, "F20", "0.10000000000000000000"},
        {1234.5678, "N2", "1,234.57"},
        {1234.5678, "E", "1.234568E+003"},
        {1234.5678, "e3", "1.235e+003"},
        {1234.5678, "G", "1234.5678"},
        {1234.5678, "G2", "1.2E+03"},
        {1234.5678, "C", "\u00A41,234.57"},
        {-1234.5678, "C", "(\u00A41,234.57)"},
        {0.1234, "P", "12.34 %"},
        {0.1234, "p1", "12.3 %"},
        {0.1, "R", "0.1"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        {1.0 / 3.0, "R", "0.33333333333333331"},
        {0.1 + 0.2, "G17", "0.30000000000000004"},
        {1.5, "D", kBad},
        {1.5, "X", kBad},
        // Custom formats.
        {1234.5678, "0.00", "1234.57"},
        {1234.5678, "#,##0.0", "1,234.6"},
        {1234567.0, "0,.00", "1234.57"},
        {0.5, "#.##", ".5"},
        {1.0, "0.0#", "1.0"},
        {1.0, "0.##", "1"},
        {0.00123, "0.00E+00", "1.23E-03"},
        {1234.5, "0.###E+0", "1.235E+3"},
        {12345.0, "00.00E0", "12.35E3"},
        {9.99, "0.0E0", "1.0E1"},
        {0.45, "0%", "45%"},
        {0.0045, "0.0\u2030", "4.5\u2030"},
        {-1.5, "0.0;(0.0)", "(1.5)"},
        {-0.001, "0.00;(0.00)", "0.00"},
        {-0.001, "0.00;(0.00);zero", "zero"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Formatted([&](std::u16string& out) { return AppendManagedDouble(out, c.value, U16(c.format)); }))
            << c.value << " as \"" << c.format << "\"";
    EXPECT_EQ("1" + std::string(300, '0'), Formatted([](std::u16string& out) { return AppendManagedDouble(out, 1e300, u"0"); }));
}

TEST(ManagedNumberFormat, SinglesKeepSevenDigits)
{
    struct Case
    {
        float value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {0.1f, "", "0.1"},
        {1.0f / 3.0f, "", "0.3333333"},
        {16777216.0f, "", "1.677722E+07"},
        {std::numeric_limits<float>::max(), "", "3.402823E+38"},
        {1.1f, "F10", "1.1000000000"},
        {0.1f, "R", "0.1"},
        {1.0f / 3.0f, "R", "0.333333343"},
        {2.5f, "0.00", "2.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Formatted([&](std::u16string& out) { return AppendManagedSingle(out, c.value, U16(c.format)); }))
            << c.value << " as \"" << c.format << "\"";
}

class ManagedNumbers : public testing::Test
{
protected:
    void SetUp() override { RuntimeTests::EnsureTestAssembly(); }

    // "ok:<value>", "FormatException" or the like.
    template<class T>
    static std::string ParseOutcome(const char* text)
    {
        try
        {
            const T value = ManagedNumber<T>::Parse(text ? Str(text) : nullptr);
            if constexpr (std::is_floating_point_v<T>)
                return "ok:" + ManagedNumber<T>{value}.ToString(Str("R"))->ToUtf8();
            else
                return "ok:" + std::to_string(value);
        }
        catch (const ThrownException& thrown)
        {
            return ManagedClassName(thrown.GetException()->GetManagedClass());
        }
    }
};

TEST_F(ManagedNumbers, ParseIntegersInTheInvariantForm)
{
    struct Case
    {
        const char* text;
        const char* outcome;
    };
    const Case int32Cases[] = {
        {" 42 ", "ok:42"},
        {"\t+7\n", "ok:7"},
        {"-0", "ok:0"},
        {"2147483647", "ok:2147483647"},
        {"-2147483648", "ok:-2147483648"},
        {"2147483648", "OverflowException"},
        {"99999999999999999999999", "OverflowException"},
        {"99999999999999999999999x", "FormatException"},
        {"", "FormatException"},
        {"-", "FormatException"},
        {"1,000", "FormatException"},
        {"1e3", "FormatException"},
        {"- 1", "FormatException"},
        {"+-1", "FormatException"},
        {nullptr, "ArgumentNullException"},
    };
    for (const Case& c : int32Cases)
        EXPECT_EQ(c.outcome, ParseOutcome<int32_t>(c.text)) << (c.text ? c.text : "null");
    EXPECT_EQ("ok:0", ParseOutcome<uint8_t>("-0"));
    EXPECT_EQ("OverflowException", ParseOutcome<uint8_t>("-1"));
    EXPECT_EQ("OverflowException", ParseOutcome<uint8_t>("256"));
    EXPECT_EQ("ok:-9223372036854775808", ParseOutcome<int64_t>("-9223372036854775808"));
    EXPECT_EQ("ok:18446744073709551615", ParseOutcome<uint64_t>("18446744073709551615"));

    try
    {
        System::Int32::Parse(Str("4294967296"));
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_EQ("Value was either too large or too small for an Int32.", thrown.GetException()->get_Message()->ToUtf8());
    }
    int32_t value = 5;
    EXPECT_FALSE(System::Int32::TryParse(Str("12a"), value));
    EXPECT_EQ(0, value);
    EXPECT_FALSE(System::Int32::TryParse(nullptr, value));
    EXPECT_TRUE(System::Int32::TryParse(Str(" -12 "), value));
    EXPECT_EQ(-12, value);
}

TEST_F(ManagedNumbers, ParseFloatingPointInTheInvariantForm)
{
    struct Case
    {
        const char* text;
        const char* outcome;
    };
    const Case singleCases[] = {
        {"1.5", "ok:1.5"},
        {" -1,234.5e1 ", "ok:-12345"},
        {".5", "ok:0.5"},
        {"5.", "ok:5"},
        {"1E-3", "ok:0.001"},
        {"1e39", "OverflowException"},
        {"1e-50", "ok:0"},
        {"-0", "ok:0"},
        {"Infinity", "ok:Infinity"},
        {" -Infinity", "ok:-Infinity"},
        {"NaN", "ok:NaN"},
        {"nan", "FormatException"},
        {".", "FormatException"},
        {"1e", "FormatException"},
        {"1.2.3", "FormatException"},
        {",5", "FormatException"},
        {"1,5.5", "ok:15.5"},
        {"0x10", "FormatException"},
    };
    for (const Case& c : singleCases)
        EXPECT_EQ(c.outcome, ParseOutcome<float>(c.text)) << c.text;
    EXPECT_EQ("ok:1.7976931348623157E+308", ParseOutcome<double>("1.7976931348623157E+308"));
    EXPECT_EQ("OverflowException", ParseOutcome<double>("1e309"));
    EXPECT_EQ("ok:0.1", ParseOutcome<double>("0.1"));
    EXPECT_FALSE(std::signbit(System::Double::Parse(Str("-0.0"))));

    // Text written with "R" reads back as the same value.
    for (double value : {0.1 + 0.2, 1.0 / 3.0, 5e-324, -1.2345678901234567e100})
        EXPECT_EQ(value, System::Double::Parse(System::Double{value}.ToString(Str("R"))));
}

TEST_F(ManagedNumbers, NumberTypesCarryTheirMembersAndBoxedNumbersPrintInvariantText)
{
    EXPECT_EQ("1E+20", Box(1e20)->ToString()->ToUtf8());
    EXPECT_EQ("0.3333333", Box(1.0f / 3.0f)->ToString()->ToUtf8());
    EXPECT_EQ("-7", Box<int16_t>(-7)->ToString()->ToUtf8());
    EXPECT_THROW(System::Double{1.0}.ToString(Str("D")), ThrownException);

    // Scripts reach the members through the registered methods.
    ManagedClass* int32Class = FindManagedClassInImage(GetCorlibImage(), "System", "Int32");
    std::vector<ManagedMethod*> methods;
    ManagedClassMethods(int32Class, methods);
    ManagedMethod* toString = nullptr;
    ManagedMethod* tryParse = nullptr;
    for (ManagedMethod* method : methods)
    {
        if (strcmp(ManagedMethodName(method), "ToString") == 0 && ManagedMethodParameterCount(method) == 1)
            toString = method;
        if (strcmp(ManagedMethodName(method), "TryParse") == 0)
            tryParse = method;
    }
    ASSERT_NE(nullptr, toString);
    ASSERT_NE(nullptr, tryParse);
    EXPECT_TRUE(ManagedTypeIsOutParameter(ManagedMethodParameterType(tryParse, 1)));

    int32_t value = 255;
    System::Object* exception = nullptr;
    void* arguments[] = {Str("X4").Get()};
    System::Object* text = InvokeManagedMethod(toString, &value, arguments, 1, &exception, false);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ("00FF", static_cast<System::String*>(text)->ToUtf8());
}

namespace
{
// Restores the invariant culture however the test ends.
struct CultureScope
{
    explicit CultureScope(const char* name) { System::Globalization::CultureInfo::set_CurrentCulture(New<System::Globalization::CultureInfo>(Str(name))); }
    ~CultureScope() { System::Globalization::CultureInfo::set_CurrentCulture(System::Globalization::CultureInfo::get_InvariantCulture()); }
};

TEST(ManagedCultureTest, CurrentCultureDecidesNumberSeparators)
{
    EXPECT_EQ(System::Double::Parse(Str("1.5")), 1.5);
    {
        CultureScope german("de-DE");
        EXPECT_EQ(System::Double::Parse(Str("1,5")), 1.5);
        EXPECT_EQ(System::Double::Parse(Str("1.5")), 15.0); // a group separator there
        EXPECT_EQ(System::Single{0.5f}.ToString()->ToUtf8(), "0,5");
        EXPECT_EQ(System::Double{1234.5}.ToString(Str("N1"))->ToUtf8(), "1.234,5");
        int32_t value = 0;
        EXPECT_FALSE(System::Int32::TryParse(Str("1.000"), value));
        EXPECT_EQ(System::Globalization::CultureInfo::get_CurrentCulture()->get_NumberFormat()->get_NumberDecimalSeparator()->ToUtf8(), ",");
    }
    EXPECT_EQ(System::Single{0.5f}.ToString()->ToUtf8(), "0.5");
    EXPECT_THROW(New<System::Globalization::CultureInfo>(Str("xx-YY")), ThrownException);
}
} // namespace
