#include <gtest/gtest.h>
#include <mutex>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedGuid.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using System::Object;
using System::String;
using System::Text::StringBuilder;

namespace FormatTests
{
// A value type and a class that write themselves by a format, as engine types such as vectors do.
struct Celsius
{
    float degrees;
    Ref<String> ToString(const Ref<String>& format) const
    {
        return String::Concat(System::Single{degrees}.ToString(format), Str(" C"));
    }
};

class Gauge : public Object
{
    REDER_CLASS(Gauge, Object);
    Ref<String> ToString() override { return Str("gauge"); }
    Ref<String> ToString(const Ref<String>& format) { return String::Concat(Str("gauge:"), format); }
};
} // namespace FormatTests

REDER_VALUE_TYPE(FormatTests::Celsius);

REDER_VALUE_TYPE_BEGIN(FormatTests::Celsius, "FormatTests", "Celsius")
    REDER_FIELD(degrees);
    REDER_METHOD(ToString);
REDER_VALUE_TYPE_END()

namespace FormatTests
{
REDER_CLASS_BEGIN(Gauge, "FormatTests", "Gauge")
    REDER_METHOD_SIGNATURE(ToString, Ref<String>());
    REDER_METHOD_SIGNATURE(ToString, Ref<String>(const Ref<String>&));
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterFormatTestsAssembly)
    REDER_ASSEMBLY_VALUE_TYPE(Celsius);
    REDER_ASSEMBLY_CLASS(Gauge);
REDER_ASSEMBLY_END()
} // namespace FormatTests

class ManagedFormat : public testing::Test
{
protected:
    void SetUp() override
    {
        RuntimeTests::EnsureTestAssembly();
        static std::once_flag once;
        std::call_once(once, [] { LoadManagedAssembly({"FormatTests.dll", FormatTests::RegisterFormatTestsAssembly}); });
    }

    template<class F>
    static std::string Outcome(F function)
    {
        try
        {
            return function()->ToUtf8();
        }
        catch (const ThrownException& thrown)
        {
            return ManagedClassName(thrown.GetException()->GetManagedClass());
        }
    }
};

TEST_F(ManagedFormat, CompositeFormatting)
{
    using RuntimeTests::Mood;
    struct Case
    {
        const char* format;
        Ref<Object> arg0, arg1, arg2;
        const char* expected;
    };
    const Case cases[] = {
        {"{0}", Box(42), nullptr, nullptr, "42"},
        {"{0,5}|{1,-5}|", Box(42), Str("ab"), nullptr, "   42|ab   |"},
        {"{0, 3 :D2}", Box(5), nullptr, nullptr, " 05"},
        {"{0:F2}", Box(3.14159), nullptr, nullptr, "3.14"},
        {"{0:X4}", Box<uint8_t>(255), nullptr, nullptr, "00FF"},
        {"{0:N0}", Box(1234567), nullptr, nullptr, "1,234,567"},
        {"{0:0.0}%", Box(12.345f), nullptr, nullptr, "12.3%"},
        {"{0:#,##0.00;(#,##0.00)}", Box(-1234.5), nullptr, nullptr, "(1,234.50)"},
        {"{0:0;-0;'zero'}", Box(0), nullptr, nullptr, "zero"},
        {"{{{0}}}", Box(1), nullptr, nullptr, "{1}"},
        {"{0:a}}b}", Box(1), nullptr, nullptr, "a}b"},
        {"{0} {1} {2}", Str("a"), nullptr, Str("c"), "a  c"},
        {"{0}", Box(true), nullptr, nullptr, "True"},
        {"{0}", Box(u'x'), nullptr, nullptr, "x"},
        {"{0}", Box(1e20f), nullptr, nullptr, "1E+20"},
        {"{0:yyyy-MM-dd}", Box(System::DateTime(2009, 6, 15)), nullptr, nullptr, "2009-06-15"},
        {"{0}", Box(System::DateTime(2009, 6, 15)), nullptr, nullptr, "06/15/2009 00:00:00"},
        {"{0:g}", Box(System::TimeSpan(1, 2, 3)), nullptr, nullptr, "1:02:03"},
        {"{0:B}", Box(System::Guid::Empty), nullptr, nullptr, "{00000000-0000-0000-0000-000000000000}"},
        {"{0}|{0:D}|{0:X}|{0:G}", Box(Mood::Angry), nullptr, nullptr, "Angry|7|00000007|Angry"},
        {"{0:F1}", Box(FormatTests::Celsius{21.55f}), nullptr, nullptr, "21.6 C"},
        {"{0}|{0:x}", New<FormatTests::Gauge>(), nullptr, nullptr, "gauge|gauge:x"},
        {"{0:Q}", Box(Mood::Calm), nullptr, nullptr, "FormatException"},
        {"{0:D}", Box(1.5), nullptr, nullptr, "FormatException"},
        {"{", Box(1), nullptr, nullptr, "FormatException"},
        {"}", Box(1), nullptr, nullptr, "FormatException"},
        {"{0", Box(1), nullptr, nullptr, "FormatException"},
        {"{a}", Box(1), nullptr, nullptr, "FormatException"},
        {"{0,-}", Box(1), nullptr, nullptr, "FormatException"},
        {"{0:F2", Box(1), nullptr, nullptr, "FormatException"},
        {"{-1}", Box(1), nullptr, nullptr, "FormatException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Outcome([&] { return String::Format(Str(c.format), c.arg0, c.arg1, c.arg2); })) << c.format;

    EXPECT_EQ("FormatException", Outcome([] { return String::Format(Str("{1}"), Box(1)); })) << "only the arguments given count";
    EXPECT_EQ("ArgumentNullException", Outcome([] { return String::Format(nullptr, Box(1)); }));
    Ref<System::Array<Object>> four = System::Array<Object>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*four)[i] = Box(i * 10);
    EXPECT_EQ("30-0-20-10", String::Format(Str("{3}-{0}-{2}-{1}"), four)->ToUtf8());
}

TEST_F(ManagedFormat, StringBuilderAppendsEditsAndGrows)
{
    Ref<StringBuilder> builder = New<StringBuilder>();
    EXPECT_EQ(16, builder->get_Capacity());
    builder->Append(Str("a"))->Append(u'b')->Append(3)->Append(1.5)->Append(true)->Append(u'-', 3);
    builder->Append(Str("hello"), 1, 3)->Append(Ref<Object>(Box(2.5f)))->Append(Ref<String>())->Append(int64_t(-7));
    EXPECT_EQ("ab31.5True---ell2.5-7", builder->ToString()->ToUtf8());

    builder->Clear()->AppendLine(Str("x"))->AppendFormat(Str("{0:D3}|{1}"), Box(7), Str("y"));
    EXPECT_EQ("x\n007|y", builder->ToString()->ToUtf8());

    builder->Clear()->Append(Str("hello world"));
    builder->Insert(0, Str(">"))->Remove(1, 1)->Replace(Str("l"), Str("L"))->Replace(u'o', u'0');
    EXPECT_EQ(">eLL0 w0rLd", builder->ToString()->ToUtf8());
    EXPECT_EQ("LL", builder->ToString(2, 2)->ToUtf8());
    builder->set_Chars(0, u'<');
    EXPECT_EQ(u'<', builder->get_Chars(0));
    builder->set_Length(3);
    EXPECT_EQ("<eL", builder->ToString()->ToUtf8());
    builder->set_Length(5);
    EXPECT_EQ(std::u16string(u"<eL\0\0", 5), std::u16string(builder->Text()));

    Ref<StringBuilder> big = New<StringBuilder>(Str("seed"));
    for (int i = 0; i < 100; ++i)
        big->Append(u'z');
    EXPECT_EQ(104, big->get_Length());
    EXPECT_GE(big->get_Capacity(), 104);

    EXPECT_THROW(big->Remove(100, 10), ThrownException);
    EXPECT_THROW(big->Insert(-1, Str("x")), ThrownException);
    EXPECT_THROW(big->get_Chars(104), ThrownException);
    EXPECT_THROW(big->Replace(Str(""), Str("x")), ThrownException);
    EXPECT_THROW(big->set_Length(-1), ThrownException);
    EXPECT_THROW(big->Append(Str("abc"), 2, 2), ThrownException);
    EXPECT_THROW(New<StringBuilder>(-1), ThrownException);
    EXPECT_THROW(big->AppendFormat(Str("{1}"), Box(1)), ThrownException);
}
