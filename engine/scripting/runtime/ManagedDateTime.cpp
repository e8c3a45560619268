#include "engine/scripting/runtime/ManagedDateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>
#include "engine/core/system/TimeTicks.h"
#include "engine/core/time/Clock.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

using System::DateTime;
using System::DateTimeKind;
using System::TimeSpan;

static_assert(sizeof(DateTime) == 8 && sizeof(TimeSpan) == 8, "the runtime's DateTime and TimeSpan are one 64-bit word");

namespace
{
constexpr int32_t kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int32_t kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
// The binary form stores a negative local-to-UTC result below this.
constexpr int64_t kTicksCeiling = 0x4000000000000000;

bool IsLeap(int32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

const int32_t* DaysToMonth(int32_t year)
{
    return IsLeap(year) ? kDaysToMonth366 : kDaysToMonth365;
}

int64_t DateToTicks(int32_t year, int32_t month, int32_t day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month))
        ThrowNew<System::ArgumentOutOfRangeException>(nullptr, Str("Year, Month, and Day parameters describe an un-representable DateTime."));
    const int64_t y = year - 1;
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + DaysToMonth(year)[month - 1] + day - 1;
    return days * TimeSpan::TicksPerDay;
}

int64_t TimeToTicks(int32_t hour, int32_t minute, int32_t second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        ThrowNew<System::ArgumentOutOfRangeException>(nullptr, Str("Hour, Minute, and Second parameters describe an un-representable DateTime."));
    return (int64_t(hour) * 3600 + minute * 60 + second) * TimeSpan::TicksPerSecond;
}

uint64_t KindBits(DateTimeKind kind)
{
    switch (kind)
    {
        case DateTimeKind::Unspecified: return 0;
        case DateTimeKind::Utc: return DateTime::kKindUtc;
        case DateTimeKind::Local: return DateTime::kKindLocal;
    }
    ThrowNew<System::ArgumentException>(Str("Invalid DateTimeKind value."), Str("kind"));
}

struct CalendarDate
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t dayOfYear; // from 1
};

CalendarDate SplitDate(int64_t ticks)
{
    int32_t n = static_cast<int32_t>(ticks / TimeSpan::TicksPerDay);
    const int32_t y400 = n / 146097;
    n -= y400 * 146097;
    const int32_t y100 = std::min(n / 36524, 3);
    n -= y100 * 36524;
    const int32_t y4 = n / 1461;
    n -= y4 * 1461;
    const int32_t y1 = std::min(n / 365, 3);
    n -= y1 * 365;
    CalendarDate date;
    date.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    date.dayOfYear = n + 1;
    const int32_t* days = DaysToMonth(date.year);
    date.month = 1;
    while (n >= days[date.month])
        ++date.month;
    date.day = n - days[date.month - 1] + 1;
    return date;
}

[[noreturn]] void ThrowUnrepresentable(const char* parameter)
{
    ThrowNew<System::ArgumentOutOfRangeException>(Str(parameter), Str("The added or subtracted value results in an un-representable DateTime."));
}

// The fractional Add methods: rounded to the nearest millisecond.
DateTime AddScaled(const DateTime& date, double value, double millisecondsPerUnit)
{
    constexpr double kMaxMilliseconds = 315537897600000.0; // 0001-01-01 to 10000-01-01
    const double milliseconds = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    if (!(milliseconds > -kMaxMilliseconds && milliseconds < kMaxMilliseconds))
        ThrowNew<System::ArgumentOutOfRangeException>(Str("value"), Str("Value to add was out of range."));
    return date.AddTicks(static_cast<int64_t>(milliseconds) * TimeSpan::TicksPerMillisecond);
}

int64_t ClampTicks(int64_t ticks)
{
    return std::clamp(ticks, DateTime::MinTicks, DateTime::MaxTicks);
}

// DateTime.UtcNow: a wall-clock anchor plus the engine clock's time since it was set.
std::mutex s_NowMutex;
const Clock* s_AnchorClock = nullptr;
uint64_t s_AnchorNanoseconds = 0;
int64_t s_AnchorTicks = 0;

void AnchorNow(const Clock& clock, int64_t utcTicks)
{
    s_AnchorClock = &clock;
    s_AnchorNanoseconds = clock.GetNanoseconds();
    s_AnchorTicks = utcTicks;
}
} // namespace

void SetManagedUtcNow(int64_t utcTicks)
{
    std::lock_guard<std::mutex> lock(s_NowMutex);
    AnchorNow(GetClock(), utcTicks);
}

int64_t GetManagedUtcNowTicks()
{
    std::lock_guard<std::mutex> lock(s_NowMutex);
    const Clock& clock = GetClock();
    if (&clock != s_AnchorClock)
        AnchorNow(clock, GetCurrentTimeTicks());
    const uint64_t now = clock.GetNanoseconds();
    const int64_t elapsed = now >= s_AnchorNanoseconds ? int64_t((now - s_AnchorNanoseconds) / 100) : -int64_t((s_AnchorNanoseconds - now) / 100);
    return ClampTicks(s_AnchorTicks + elapsed);
}

int64_t LocalOffsetAtUtc(int64_t utcTicks)
{
    const int64_t sinceEpoch = utcTicks - kUnixEpochTicks;
    const int64_t seconds = sinceEpoch / kTicksPerSecond - (sinceEpoch % kTicksPerSecond < 0 ? 1 : 0);
    const time_t time = static_cast<time_t>(seconds);
    tm local;
    if (localtime_r(&time, &local) == nullptr)
        return 0;
    return int64_t(local.tm_gmtoff) * kTicksPerSecond;
}

int64_t LocalOffsetAtLocal(int64_t localTicks)
{
    // The offset in force at the UTC time this local time would have under its own offset.
    return LocalOffsetAtUtc(localTicks - LocalOffsetAtUtc(localTicks));
}

namespace System
{
DateTime::DateTime(int64_t ticks, DateTimeKind kind)
{
    if (ticks < MinTicks || ticks > MaxTicks)
        ThrowNew<ArgumentOutOfRangeException>(Str("ticks"), Str("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks."));
    dateData = uint64_t(ticks) | KindBits(kind);
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day) : dateData(uint64_t(DateToTicks(year, month, day)))
{
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, DateTimeKind kind)
    : DateTime(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second), kind)
{
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t millisecond, DateTimeKind kind)
{
    if (millisecond < 0 || millisecond > 999)
        ThrowNew<ArgumentOutOfRangeException>(Str("millisecond"), Str("Valid values are between 0 and 999, inclusive."));
    *this = DateTime(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second) + millisecond * TimeSpan::TicksPerMillisecond, kind);
}

DateTime DateTime::get_UtcNow()
{
    return DateTime(GetManagedUtcNowTicks(), DateTimeKind::Utc);
}

DateTime DateTime::get_Now()
{
    return get_UtcNow().ToLocalTime();
}

DateTime DateTime::get_Today()
{
    return get_Now().get_Date();
}

DateTimeKind DateTime::get_Kind() const
{
    const uint64_t bits = dateData & ~kTicksMask;
    return bits == 0 ? DateTimeKind::Unspecified : bits == kKindUtc ? DateTimeKind::Utc : DateTimeKind::Local;
}

int32_t DateTime::get_Year() const
{
    return SplitDate(get_Ticks()).year;
}

int32_t DateTime::get_Month() const
{
    return SplitDate(get_Ticks()).month;
}

int32_t DateTime::get_Day() const
{
    return SplitDate(get_Ticks()).day;
}

int32_t DateTime::get_DayOfYear() const
{
    return SplitDate(get_Ticks()).dayOfYear;
}

DateTime DateTime::get_Date() const
{
    return FromRaw(dateData - uint64_t(get_Ticks() % TimeSpan::TicksPerDay));
}

DateTime DateTime::AddTicks(int64_t value) const
{
    const int64_t ticks = get_Ticks();
    if (value > MaxTicks - ticks || value < MinTicks - ticks)
        ThrowUnrepresentable("value");
    return FromRaw(uint64_t(ticks + value) | (dateData & ~kTicksMask));
}

DateTime DateTime::AddMilliseconds(double value) const
{
    return AddScaled(*this, value, 1.0);
}

DateTime DateTime::AddSeconds(double value) const
{
    return AddScaled(*this, value, 1000.0);
}

DateTime DateTime::AddMinutes(double value) const
{
    return AddScaled(*this, value, 60000.0);
}

DateTime DateTime::AddHours(double value) const
{
    return AddScaled(*this, value, 3600000.0);
}

DateTime DateTime::AddDays(double value) const
{
    return AddScaled(*this, value, 86400000.0);
}

DateTime DateTime::AddMonths(int32_t months) const
{
    if (months < -120000 || months > 120000)
        ThrowNew<ArgumentOutOfRangeException>(Str("months"), Str("Months value must be between +/-120000."));
    const CalendarDate date = SplitDate(get_Ticks());
    const int32_t index = date.month - 1 + months;
    int32_t year = date.year, month;
    if (index >= 0)
    {
        month = index % 12 + 1;
        year += index / 12;
    }
    else
    {
        month = 12 + (index + 1) % 12;
        year += (index - 11) / 12;
    }
    if (year < 1 || year > 9999)
        ThrowUnrepresentable("months");
    const int32_t day = std::min(date.day, DaysInMonth(year, month));
    return FromRaw(uint64_t(DateToTicks(year, month, day) + get_Ticks() % TimeSpan::TicksPerDay) | (dateData & ~kTicksMask));
}

DateTime DateTime::AddYears(int32_t years) const
{
    if (years < -10000 || years > 10000)
        ThrowNew<ArgumentOutOfRangeException>(Str("years"), Str("Years value must be between +/-10000."));
    return AddMonths(years * 12);
}

DateTime DateTime::Subtract(TimeSpan value) const
{
    const int64_t ticks = get_Ticks();
    if (value._ticks > ticks - MinTicks || value._ticks < ticks - MaxTicks)
        ThrowUnrepresentable("value");
    return FromRaw(uint64_t(ticks - value._ticks) | (dateData & ~kTicksMask));
}

int32_t DateTime::DaysInMonth(int32_t year, int32_t month)
{
    if (month < 1 || month > 12)
        ThrowNew<ArgumentOutOfRangeException>(Str("month"), Str("Month must be between one and twelve."));
    const int32_t* days = DaysToMonth(year);
    return days[month] - days[month - 1];
}

bool DateTime::IsLeapYear(int32_t year)
{
    if (year < 1 || year > 9999)
        ThrowNew<ArgumentOutOfRangeException>(Str("year"), Str("Year must be between 1 and 9999."));
    return IsLeap(year);
}

DateTime DateTime::ToUniversalTime() const
{
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    const int64_t local = get_Ticks();
    return DateTime(ClampTicks(local - LocalOffsetAtLocal(local)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const
{
    if (get_Kind() == DateTimeKind::Local)
        return *this;
    const int64_t utc = get_Ticks();
    return DateTime(ClampTicks(utc + LocalOffsetAtUtc(utc)), DateTimeKind::Local);
}

int64_t DateTime::ToBinary() const
{
    if (get_Kind() != DateTimeKind::Local)
        return int64_t(dateData);
    int64_t stored = get_Ticks() - LocalOffsetAtLocal(get_Ticks());
    if (stored < 0)
        stored += kTicksCeiling;
    return int64_t(uint64_t(stored) | kKindLocal);
}

DateTime DateTime::FromBinary(int64_t data)
{
    const uint64_t bits = uint64_t(data);
    int64_t ticks = int64_t(bits & kTicksMask);
    if ((bits & kKindLocal) != 0)
    {
        if (ticks > kTicksCeiling - TimeSpan::TicksPerDay)
            ticks -= kTicksCeiling;
        ticks += LocalOffsetAtUtc(ClampTicks(ticks));
        if (ticks < 0)
            ticks += TimeSpan::TicksPerDay;
    }
    if (ticks < MinTicks || ticks > MaxTicks)
        ThrowNew<ArgumentException>(Str("The binary data must result in a DateTime value within the MinValue and MaxValue."), Str("dateData"));
    return (bits & kKindLocal) != 0 ? DateTime(ticks, DateTimeKind::Local) : FromRaw(bits);
}
} // namespace System

REDER_VALUE_TYPE_BEGIN(System::DateTime, "System", "DateTime")
    using System::DateTimeStyles;
    using System::String;
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(dateData, kFieldPrivate);
    REDER_CONSTRUCTOR(void(int64_t));
    REDER_CONSTRUCTOR(void(int64_t, DateTimeKind));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, DateTimeKind));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t));
    REDER_METHOD(get_UtcNow);
    REDER_METHOD(get_Now);
    REDER_METHOD(get_Today);
    REDER_METHOD(get_Ticks);
    REDER_METHOD(get_Kind);
    REDER_METHOD(get_Year);
    REDER_METHOD(get_Month);
    REDER_METHOD(get_Day);
    REDER_METHOD(get_Hour);
    REDER_METHOD(get_Minute);
    REDER_METHOD(get_Second);
    REDER_METHOD(get_Millisecond);
    REDER_METHOD(get_DayOfWeek);
    REDER_METHOD(get_DayOfYear);
    REDER_METHOD(get_Date);
    REDER_METHOD(get_TimeOfDay);
    REDER_METHOD(Add);
    REDER_METHOD(AddTicks);
    REDER_METHOD(AddMilliseconds);
    REDER_METHOD(AddSeconds);
    REDER_METHOD(AddMinutes);
    REDER_METHOD(AddHours);
    REDER_METHOD(AddDays);
    REDER_METHOD(AddMonths);
    REDER_METHOD(AddYears);
    REDER_METHOD_SIGNATURE(Subtract, TimeSpan(DateTime) const);
    REDER_METHOD_SIGNATURE(Subtract, DateTime(TimeSpan) const);
    REDER_METHOD(DaysInMonth);
    REDER_METHOD(IsLeapYear);
    REDER_METHOD(SpecifyKind);
    REDER_METHOD(Compare);
    REDER_METHOD(CompareTo);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(ToUniversalTime);
    REDER_METHOD(ToLocalTime);
    REDER_METHOD(ToBinary);
    REDER_METHOD(FromBinary);
    REDER_METHOD_SIGNATURE(ToString, Ref<String>() const);
    REDER_METHOD_SIGNATURE(ToString, Ref<String>(const Ref<String>&) const);
    REDER_METHOD(Parse);
    REDER_METHOD(TryParse).Out(1);
    REDER_STATIC_METHOD_SIGNATURE(ParseExact, DateTime(const Ref<String>&, const Ref<String>&));
    REDER_STATIC_METHOD_SIGNATURE(ParseExact, DateTime(const Ref<String>&, const Ref<String>&, DateTimeStyles));
    REDER_METHOD(TryParseExact).Out(3);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(System::DateTimeKind, "System", "DateTimeKind")
    d.Flags(kTypeAttributeSerializable);
    REDER_ENUM_VALUE(Unspecified);
    REDER_ENUM_VALUE(Utc);
    REDER_ENUM_VALUE(Local);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(System::DayOfWeek, "System", "DayOfWeek")
    d.Flags(kTypeAttributeSerializable);
    REDER_ENUM_VALUE(Sunday);
    REDER_ENUM_VALUE(Monday);
    REDER_ENUM_VALUE(Tuesday);
    REDER_ENUM_VALUE(Wednesday);
    REDER_ENUM_VALUE(Thursday);
    REDER_ENUM_VALUE(Friday);
    REDER_ENUM_VALUE(Saturday);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(System::DateTimeStyles, "System.Globalization", "DateTimeStyles")
    d.Flags(kTypeAttributeSerializable);
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(AllowLeadingWhite);
    REDER_ENUM_VALUE(AllowTrailingWhite);
    REDER_ENUM_VALUE(AllowInnerWhite);
    REDER_ENUM_VALUE(AllowWhiteSpaces);
    REDER_ENUM_VALUE(NoCurrentDateDefault);
    REDER_ENUM_VALUE(AdjustToUniversal);
    REDER_ENUM_VALUE(AssumeLocal);
    REDER_ENUM_VALUE(AssumeUniversal);
    REDER_ENUM_VALUE(RoundtripKind);
REDER_VALUE_TYPE_END()
