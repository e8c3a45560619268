#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include "engine/core/system/TimeTicks.h"
#include "engine/core/time/Clock.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using System::DateTime;
using System::DateTimeKind;
using System::DateTimeStyles;
using System::DayOfWeek;
using System::TimeSpan;

namespace
{
std::string Text(const Ref<System::String>& string)
{
    return string->ToUtf8();
}

template<class F>
std::string ThrownClass(F function)
{
    try
    {
        function();
    }
    catch (const ThrownException& thrown)
    {
        return ManagedClassName(thrown.GetException()->GetManagedClass());
    }
    return "nothing";
}
} // namespace

// Runs with the local time zone two hours east of UTC and a hand-driven clock that reads
// 2020-01-01 00:00 UTC.
class ManagedDateTime : public testing::Test
{
protected:
    void SetUp() override
    {
        RuntimeTests::EnsureTestAssembly();
        const char* zone = getenv("TZ");
        m_HadZone = zone != nullptr;
        m_SavedZone = zone ? zone : "";
        UseTimeZone("<+02>-2");
        SetClock(&m_Clock);
        SetManagedUtcNow(DateTime(2020, 1, 1, 0, 0, 0, DateTimeKind::Utc).get_Ticks());
    }

    void TearDown() override
    {
        SetClock(nullptr);
        if (m_HadZone)
            setenv("TZ", m_SavedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    static void UseTimeZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

    static std::string Format(DateTime value, const char* format)
    {
        std::u16string text;
        if (!AppendDateTimeText(text, value, TextOf(Str(format))))
            return "<bad format>";
        return NewString(text)->ToUtf8();
    }

    ManualClock m_Clock{1000000000};
    bool m_HadZone = false;
    std::string m_SavedZone;
};

TEST_F(ManagedDateTime, TimeSpanFormats)
{
    struct Case
    {
        TimeSpan value;
        const char* format;
        const char* expected;
    };
    const TimeSpan sample(1, 2, 3, 4, 5);
    const Case cases[] = {
        {sample, "", "1.02:03:04.0050000"},
        {sample, "c", "1.02:03:04.0050000"},
        {sample, "g", "1:2:03:04.005"},
        {sample, "G", "1:02:03:04.0050000"},
        {sample, "hh\\:mm\\:ss", "02:03:04"},
        {sample, "d\\.hh", "1.02"},
        {sample, "%d", "1"},
        {sample, "'at 'h", "at 2"},
        {sample, "'at' h", "<bad format>"},
        {sample, "fff", "005"},
        {sample, "FFFF", "005"},
        {sample, "hh:mm", "<bad format>"},
        {sample, "hhh", "<bad format>"},
        {TimeSpan(0, 0, 30), "", "00:00:30"},
        {TimeSpan(0, 0, 30), "g", "0:00:30"},
        {TimeSpan(0, 0, 30), "G", "0:00:00:30.0000000"},
        {TimeSpan(0, 0, 30), "FF", ""},
        {TimeSpan::FromMinutes(-90), "", "-01:30:00"},
        {TimeSpan::FromMinutes(-90), "g", "-1:30:00"},
        {TimeSpan::FromMinutes(-90), "hh\\:mm", "01:30"},
        {TimeSpan::MaxValue, "", "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue, "", "-10675199.02:48:05.4775808"},
    };
    for (const Case& c : cases)
    {
        std::u16string text;
        const bool formatted = AppendTimeSpanText(text, c.value, TextOf(Str(c.format)));
        EXPECT_EQ(c.expected, formatted ? NewString(text)->ToUtf8() : "<bad format>") << c.format;
    }
    EXPECT_EQ("1.02:03:04.0050000", Text(Box(sample)->ToString()));
}

TEST_F(ManagedDateTime, TimeSpanParsesItsInvariantForms)
{
    struct Case
    {
        const char* text;
        const char* outcome;
    };
    const Case cases[] = {
        {"6", "6.00:00:00"},
        {"6:12", "06:12:00"},
        {"6:12:14", "06:12:14"},
        {"6.12:14:45", "6.12:14:45"},
        {"6:12:14:45.3448", "6.12:14:45.3448000"},
        {"0:0:0.5", "00:00:00.5000000"},
        {" -1:02:03 ", "-01:02:03"},
        {"24:00", "OverflowException"},
        {"1:60", "OverflowException"},
        {"0:00:00.12345678", "OverflowException"},
        {"10675200", "OverflowException"},
        {"abc", "FormatException"},
        {"1:", "FormatException"},
        {"1.5", "FormatException"},
        {"", "FormatException"},
        {nullptr, "ArgumentNullException"},
    };
    for (const Case& c : cases)
    {
        std::string outcome;
        try
        {
            outcome = Text(TimeSpan::Parse(c.text ? Str(c.text) : nullptr).ToString());
        }
        catch (const ThrownException& thrown)
        {
            outcome = ManagedClassName(thrown.GetException()->GetManagedClass());
        }
        EXPECT_EQ(c.outcome, outcome) << (c.text ? c.text : "null");
    }
    TimeSpan parsed(7);
    EXPECT_FALSE(TimeSpan::TryParse(Str("x"), parsed));
    EXPECT_EQ(TimeSpan::Zero, parsed);
}

TEST_F(ManagedDateTime, TimeSpanArithmeticChecksItsRange)
{
    EXPECT_EQ(25000000, TimeSpan::FromSeconds(2.5).get_Ticks());
    EXPECT_EQ(0, TimeSpan::FromMilliseconds(0.4).get_Ticks()) << "the runtime rounds to milliseconds";
    EXPECT_EQ(10000, TimeSpan::FromMilliseconds(0.5).get_Ticks());
    const TimeSpan back = TimeSpan::FromMinutes(-90);
    EXPECT_EQ(-1, back.get_Hours());
    EXPECT_EQ(-30, back.get_Minutes());
    EXPECT_EQ(-1.5, back.get_TotalHours());
    EXPECT_EQ(TimeSpan::FromMinutes(90), back.Duration());
    EXPECT_EQ(TimeSpan(1, 0, 0), TimeSpan(0, 30, 0) + TimeSpan(0, 30, 0));
    EXPECT_EQ("OverflowException", ThrownClass([] { TimeSpan::MaxValue.Add(TimeSpan(1)); }));
    EXPECT_EQ("OverflowException", ThrownClass([] { TimeSpan::MinValue.Subtract(TimeSpan(1)); }));
    EXPECT_EQ("OverflowException", ThrownClass([] { TimeSpan::MinValue.Negate(); }));
    EXPECT_EQ("OverflowException", ThrownClass([] { TimeSpan::MinValue.Duration(); }));
    EXPECT_EQ("OverflowException", ThrownClass([] { TimeSpan::FromDays(1e300); }));
    EXPECT_EQ("ArgumentException", ThrownClass([] { TimeSpan::FromDays(std::nan("")); }));
    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { TimeSpan(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0); }));
}

TEST_F(ManagedDateTime, StandardAndCustomFormats)
{
    const DateTime sample(2009, 6, 15, 13, 45, 30, 17);
    const DateTime midnight(2009, 6, 15);
    struct Case
    {
        DateTime value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {sample, "", "06/15/2009 13:45:30"},
        {sample, "d", "06/15/2009"},
        {sample, "D", "Monday, 15 June 2009"},
        {sample, "f", "Monday, 15 June 2009 13:45"},
        {sample, "F", "Monday, 15 June 2009 13:45:30"},
        {sample, "g", "06/15/2009 13:45"},
        {sample, "G", "06/15/2009 13:45:30"},
        {sample, "M", "June 15"},
        {sample, "o", "2009-06-15T13:45:30.0170000"},
        {sample, "r", "Mon, 15 Jun 2009 13:45:30 GMT"},
        {sample, "s", "2009-06-15T13:45:30"},
        {sample, "t", "13:45"},
        {sample, "T", "13:45:30"},
        {sample, "u", "2009-06-15 13:45:30Z"},
        {sample, "y", "2009 June"},
        {sample, "Q", "<bad format>"},
        {sample, "yyyy-MM-dd HH:mm:ss.fff", "2009-06-15 13:45:30.017"},
        {sample, "h:mm tt", "1:45 PM"},
        {sample, "hh t", "01 P"},
        {midnight, "h tt", "12 AM"},
        {sample, "ddd d MMM yy", "Mon 15 Jun 09"},
        {sample, "%d/%M", "15/6"},
        {sample, "%y", "9"},
        {sample, "yyyyy", "02009"},
        {sample, "HH:mm:ss.FFF", "13:45:30.017"},
        {midnight, "HH:mm:ss.FFF", "00:00:00"},
        {sample, "'Day' d", "Day 15"},
        {sample, "\\d d", "d 15"},
        {sample, "gg yyyy", "A.D. 2009"},
        {sample, "ffffffff", "<bad format>"},
        {sample, "'unclosed", "<bad format>"},
        {sample, "HH\\", "<bad format>"},
        // The kind and the local zone (two hours east).
        {sample, "%K", ""},
        {sample, "K", "<bad format>"},
        {DateTime::SpecifyKind(sample, DateTimeKind::Utc), "o", "2009-06-15T13:45:30.0170000Z"},
        {DateTime::SpecifyKind(sample, DateTimeKind::Local), "o", "2009-06-15T13:45:30.0170000+02:00"},
        {sample, "z|zz|zzz", "+2|+02|+02:00"},
        {DateTime::SpecifyKind(sample, DateTimeKind::Local), "U", "Monday, 15 June 2009 11:45:30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Format(c.value, c.format)) << c.format;
    UseTimeZone("<-0530>5:30");
    EXPECT_EQ("-05:30", Format(sample, "zzz"));
    EXPECT_EQ("06/15/2009 13:45:30", Text(Box(sample)->ToString())) << "a boxed date prints itself";
    EXPECT_THROW(sample.ToString(Str("Q")), ThrownException);
}

TEST_F(ManagedDateTime, CalendarArithmetic)
{
    const DateTime sample(2009, 6, 15);
    EXPECT_EQ(DayOfWeek::Monday, sample.get_DayOfWeek());
    EXPECT_EQ(166, sample.get_DayOfYear());
    EXPECT_EQ(kUnixEpochTicks, DateTime(1970, 1, 1).get_Ticks());
    EXPECT_EQ(29, DateTime::DaysInMonth(2000, 2));
    EXPECT_EQ(28, DateTime::DaysInMonth(1900, 2));
    EXPECT_TRUE(DateTime::IsLeapYear(2400));
    const DateTime last = DateTime::MaxValue;
    EXPECT_EQ(9999, last.get_Year());
    EXPECT_EQ(12, last.get_Month());
    EXPECT_EQ(31, last.get_Day());
    EXPECT_EQ(DayOfWeek::Monday, DateTime::MinValue.get_DayOfWeek());

    EXPECT_EQ(DateTime(2009, 2, 28), DateTime(2009, 1, 31).AddMonths(1)) << "the day is clipped to the month";
    EXPECT_EQ(DateTime(2007, 12, 15), DateTime(2009, 1, 15).AddMonths(-13));
    EXPECT_EQ(DateTime(2009, 2, 28), DateTime(2008, 2, 29).AddYears(1));
    EXPECT_EQ(DateTime(2009, 6, 15, 12, 0, 0), sample.AddDays(0.5));
    EXPECT_EQ(sample, sample.AddMilliseconds(0.4)) << "rounded to the nearest millisecond";
    EXPECT_EQ(1.5, (DateTime(2009, 6, 16, 12, 0, 0) - sample).get_TotalDays());
    EXPECT_EQ(DateTimeKind::Utc, DateTime::SpecifyKind(sample, DateTimeKind::Utc).AddHours(1).get_Kind()) << "arithmetic keeps the kind";

    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { DateTime::MaxValue.AddTicks(1); }));
    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { DateTime::MinValue.Subtract(TimeSpan(1)); }));
    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { DateTime::MaxValue.AddMonths(1); }));
    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { DateTime(2009, 2, 29); }));
    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { DateTime(2009, 1, 1, 24, 0, 0); }));
    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { DateTime(-1); }));
    EXPECT_EQ("ArgumentException", ThrownClass([] { DateTime(0, static_cast<DateTimeKind>(3)); }));
    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { DateTime::MinValue.AddDays(1e20); }));

    // Equality ignores the kind, boxed or not.
    const DateTime utc = DateTime::SpecifyKind(sample, DateTimeKind::Utc);
    EXPECT_EQ(utc, sample);
    EXPECT_TRUE(Box(utc)->Equals(Box(sample).Get()));
    EXPECT_EQ(Box(utc)->GetHashCode(), Box(sample)->GetHashCode());
}

TEST_F(ManagedDateTime, NowReadsTheEngineClockAndTheLocalZone)
{
    const DateTime start(2020, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(start, DateTime::get_UtcNow());
    EXPECT_EQ(DateTimeKind::Utc, DateTime::get_UtcNow().get_Kind());
    m_Clock.AdvanceSeconds(1.5);
    EXPECT_EQ(start.AddSeconds(1.5), DateTime::get_UtcNow());
    const DateTime now = DateTime::get_Now();
    EXPECT_EQ(DateTimeKind::Local, now.get_Kind());
    EXPECT_EQ(start.AddHours(2).AddSeconds(1.5), now);
    EXPECT_EQ(DateTime(2020, 1, 1), DateTime::get_Today());

    // Without an anchor for the installed clock, the system's wall clock sets it.
    SetClock(nullptr);
    const int64_t before = GetCurrentTimeTicks();
    const int64_t read = DateTime::get_UtcNow().get_Ticks();
    EXPECT_GE(read, before);
    EXPECT_LT(read - before, 60 * TimeSpan::TicksPerSecond);
}

TEST_F(ManagedDateTime, LocalConversionsFollowDaylightSaving)
{
    UseTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const DateTime summer(2009, 6, 15, 12, 0, 0, DateTimeKind::Utc);
    const DateTime winter(2009, 1, 15, 12, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(DateTime(2009, 6, 15, 14, 0, 0), summer.ToLocalTime());
    EXPECT_EQ(DateTimeKind::Local, summer.ToLocalTime().get_Kind());
    EXPECT_EQ(DateTime(2009, 1, 15, 13, 0, 0), winter.ToLocalTime());
    EXPECT_EQ(summer, summer.ToLocalTime().ToUniversalTime());
    EXPECT_EQ(DateTime(2009, 6, 15, 14, 0, 0), DateTime(2009, 6, 15, 12, 0, 0).ToLocalTime()) << "unspecified counts as UTC here";
    EXPECT_EQ(DateTime(2009, 6, 15, 10, 0, 0), DateTime(2009, 6, 15, 12, 0, 0).ToUniversalTime()) << "and as local here";
    EXPECT_EQ(DateTime::MaxValue, DateTime::SpecifyKind(DateTime::MaxValue, DateTimeKind::Utc).ToLocalTime()) << "clamped";

    for (const DateTime& value : {summer.ToLocalTime(), winter, DateTime(2009, 6, 15)})
    {
        const DateTime back = DateTime::FromBinary(value.ToBinary());
        EXPECT_EQ(value, back);
        EXPECT_EQ(value.get_Kind(), back.get_Kind());
    }
    EXPECT_EQ(int64_t(winter.dateData), winter.ToBinary());
}

TEST_F(ManagedDateTime, ParseReadsTheInvariantAndRoundTripForms)
{
    struct Case
    {
        const char* text;
        const char* outcome; // "o" text of the result, or the exception's class
    };
    const Case cases[] = {
        {"2009-06-15T13:45:30.0170000", "2009-06-15T13:45:30.0170000"},
        {"2009-06-15T13:45:30Z", "2009-06-15T15:45:30.0000000+02:00"},
        {"2009-06-15T13:45:30+01:00", "2009-06-15T14:45:30.0000000+02:00"},
        {"2009-06-15 13:45:30Z", "2009-06-15T15:45:30.0000000+02:00"},
        {"2009-06-15T13:45:30", "2009-06-15T13:45:30.0000000"},
        {"2009-06-15", "2009-06-15T00:00:00.0000000"},
        {"Mon, 15 Jun 2009 13:45:30 GMT", "2009-06-15T15:45:30.0000000+02:00"},
        {"06/15/2009 13:45:30", "2009-06-15T13:45:30.0000000"},
        {"6/15/2009 1:45:30 PM", "2009-06-15T13:45:30.0000000"},
        {"6/15/2009 12:05 am", "2009-06-15T00:05:00.0000000"},
        {"6/15/2009", "2009-06-15T00:00:00.0000000"},
        {"6/15/09", "2009-06-15T00:00:00.0000000"},
        {"Monday, 15 June 2009 13:45:30", "2009-06-15T13:45:30.0000000"},
        {"15 June 2009", "2009-06-15T00:00:00.0000000"},
        {"June 15, 2009", "2009-06-15T00:00:00.0000000"},
        {"13:45", "2020-01-01T13:45:00.0000000"},
        {"  2009-06-15  ", "2009-06-15T00:00:00.0000000"},
        {"2009-02-29", "FormatException"},
        {"Tue, 15 Jun 2009 13:45:30 GMT", "FormatException"},
        {"6/15/2009 13:45:30 PM", "FormatException"},
        {"not a date", "FormatException"},
        {"", "FormatException"},
        {nullptr, "ArgumentNullException"},
    };
    for (const Case& c : cases)
    {
        std::string outcome;
        try
        {
            outcome = Format(DateTime::Parse(c.text ? Str(c.text) : nullptr), "o");
        }
        catch (const ThrownException& thrown)
        {
            outcome = ManagedClassName(thrown.GetException()->GetManagedClass());
        }
        EXPECT_EQ(c.outcome, outcome) << (c.text ? c.text : "null");
    }
    DateTime result = DateTime(2009, 1, 1);
    EXPECT_FALSE(DateTime::TryParse(Str("31/12/2009"), result));
    EXPECT_EQ(DateTime::MinValue, result);
}

TEST_F(ManagedDateTime, ParseExactFollowsTheFormatAndTheStyles)
{
    struct Case
    {
        const char* text;
        const char* format;
        DateTimeStyles styles;
        const char* outcome;
    };
    const DateTimeStyles none = DateTimeStyles::None;
    const Case cases[] = {
        {"2009-06-15 13:45:30,017", "yyyy-MM-dd HH:mm:ss,fff", none, "2009-06-15T13:45:30.0170000"},
        {"15/06/2009", "dd/MM/yyyy", none, "2009-06-15T00:00:00.0000000"},
        {"5/06/2009", "dd/MM/yyyy", none, "FormatException"},
        {"5/6/2009", "d/M/yyyy", none, "2009-06-05T00:00:00.0000000"},
        {" 15/06/2009", "dd/MM/yyyy", none, "FormatException"},
        {" 15/06/2009 ", "dd/MM/yyyy", DateTimeStyles::AllowWhiteSpaces, "2009-06-15T00:00:00.0000000"},
        {"15 June 2009", "dd MMMM yyyy", none, "2009-06-15T00:00:00.0000000"},
        {"15 jun 2009", "dd MMM yyyy", none, "2009-06-15T00:00:00.0000000"},
        {"15 Jun 2009", "dd MMMM yyyy", none, "FormatException"},
        {"2009-06-15T13:45:30.0170000Z", "o", none, "2009-06-15T15:45:30.0170000+02:00"},
        {"2009-06-15T13:45:30.0170000Z", "o", DateTimeStyles::RoundtripKind, "2009-06-15T13:45:30.0170000Z"},
        {"2009-06-15T13:45:30.0170000Z", "o", DateTimeStyles::AdjustToUniversal, "2009-06-15T13:45:30.0170000Z"},
        {"2009-06-15 13:45:30Z", "u", none, "2009-06-15T15:45:30.0000000+02:00"},
        {"2009-06-15 13:45", "yyyy-MM-dd HH:mm", DateTimeStyles::AssumeUniversal, "2009-06-15T15:45:00.0000000+02:00"},
        {"2009-06-15 13:45", "yyyy-MM-dd HH:mm", DateTimeStyles::AssumeLocal, "2009-06-15T13:45:00.0000000+02:00"},
        {"13:45 +05:00", "HH:mm zzz", DateTimeStyles::AdjustToUniversal, "2020-01-01T08:45:00.0000000Z"},
        {"13:45", "HH:mm", DateTimeStyles::NoCurrentDateDefault, "0001-01-01T13:45:00.0000000"},
        {"06 2009", "MM yyyy", none, "2009-06-01T00:00:00.0000000"},
        {"12:30 AM", "hh:mm tt", none, "2020-01-01T00:30:00.0000000"},
        {"13:45:30.5", "HH:mm:ss.FFF", none, "2020-01-01T13:45:30.5000000"},
        {"13:45:30", "HH:mm:ss.FFF", none, "2020-01-01T13:45:30.0000000"},
        {"Monday 15 06 2009", "dddd dd MM yyyy", none, "2009-06-15T00:00:00.0000000"},
        {"Sunday 15 06 2009", "dddd dd MM yyyy", none, "FormatException"},
        {"2009-06-15 extra", "yyyy-MM-dd", none, "FormatException"},
        {"2009", "", none, "FormatException"},
    };
    for (const Case& c : cases)
    {
        std::string outcome;
        try
        {
            outcome = Format(DateTime::ParseExact(Str(c.text), Str(c.format), c.styles), "o");
        }
        catch (const ThrownException& thrown)
        {
            outcome = ManagedClassName(thrown.GetException()->GetManagedClass());
        }
        EXPECT_EQ(c.outcome, outcome) << c.text << " by \"" << c.format << "\"";
    }
    EXPECT_EQ("ArgumentNullException", ThrownClass([] { DateTime::ParseExact(Str("2009"), nullptr); }));

    // Every kind survives the round trip through "o", and a custom format reads back its own text.
    const DateTime sample(2009, 6, 15, 13, 45, 30, 17);
    for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local})
    {
        const DateTime value = DateTime::SpecifyKind(sample, kind).AddTicks(1234);
        const DateTime back = DateTime::ParseExact(value.ToString(Str("o")), Str("o"), DateTimeStyles::RoundtripKind);
        EXPECT_EQ(value, back);
        EXPECT_EQ(kind, back.get_Kind());
    }
    EXPECT_EQ(sample, DateTime::ParseExact(sample.ToString(Str("dd.MM.yyyy HH:mm:ss.fff")), Str("dd.MM.yyyy HH:mm:ss.fff")));
    DateTime result = sample;
    EXPECT_FALSE(DateTime::TryParseExact(Str("x"), Str("yyyy"), DateTimeStyles::None, result));
    EXPECT_EQ(DateTime::MinValue, result);
}
