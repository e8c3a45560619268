// System.DateTime: 100-nanosecond ticks since 0001-01-01 00:00 and a kind (unspecified, UTC or
// local), kept in one 64-bit word as the runtime does (the kind in the top two bits). Local time
// follows the process's time zone (TZ). DateTime.UtcNow and DateTime.Now read the engine clock
// (GetClock), anchored to a wall-clock time by SetManagedUtcNow, so a host with a fixed-step clock
// gets the same dates on every run.
//
// Text is in the invariant culture: the standard formats d D f F g G m o r s t T u U y, custom
// formats ("yyyy-MM-dd HH:mm:ss.fff", "dddd, MMMM d", ...), exact parsing by the same formats and
// a lenient Parse for the round-trip, sortable, RFC 1123 and invariant forms.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedTimeSpan.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace System
{
enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

enum class DayOfWeek : int32_t
{
    Sunday = 0,
    Monday = 1,
    Tuesday = 2,
    Wednesday = 3,
    Thursday = 4,
    Friday = 5,
    Saturday = 6,
};

// Flags for ParseExact and TryParseExact.
enum class DateTimeStyles : int32_t
{
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowInnerWhite = 4,
    AllowWhiteSpaces = 7,
    NoCurrentDateDefault = 8,
    AdjustToUniversal = 16,
    AssumeLocal = 32,
    AssumeUniversal = 64,
    RoundtripKind = 128,
};

struct DateTime
{
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3652059 * TimeSpan::TicksPerDay - 1; // 9999-12-31 23:59:59.9999999

    uint64_t dateData;

    DateTime() = default;
    // System.ArgumentOutOfRangeException for ticks outside [MinTicks, MaxTicks],
    // System.ArgumentException for an undefined kind.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // System.ArgumentOutOfRangeException for a date or time that does not exist.
    DateTime(int32_t year, int32_t month, int32_t day);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t millisecond, DateTimeKind kind = DateTimeKind::Unspecified);
    // The constructors as the runtime calls them.
    void ctor(int64_t ticks) { *this = DateTime(ticks); }
    void ctor(int64_t ticks, DateTimeKind kind) { *this = DateTime(ticks, kind); }
    void ctor(int32_t year, int32_t month, int32_t day) { *this = DateTime(year, month, day); }
    void ctor(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) { *this = DateTime(year, month, day, hour, minute, second); }
    void ctor(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, DateTimeKind kind) { *this = DateTime(year, month, day, hour, minute, second, kind); }
    void ctor(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t millisecond) { *this = DateTime(year, month, day, hour, minute, second, millisecond); }

    static const DateTime MinValue;
    static const DateTime MaxValue;

    static DateTime get_UtcNow();
    static DateTime get_Now();
    static DateTime get_Today();

    int64_t get_Ticks() const { return static_cast<int64_t>(dateData & kTicksMask); }
    DateTimeKind get_Kind() const;
    int32_t get_Year() const;
    int32_t get_Month() const;
    int32_t get_Day() const;
    int32_t get_Hour() const { return static_cast<int32_t>(get_Ticks() / TimeSpan::TicksPerHour % 24); }
    int32_t get_Minute() const { return static_cast<int32_t>(get_Ticks() / TimeSpan::TicksPerMinute % 60); }
    int32_t get_Second() const { return static_cast<int32_t>(get_Ticks() / TimeSpan::TicksPerSecond % 60); }
    int32_t get_Millisecond() const { return static_cast<int32_t>(get_Ticks() / TimeSpan::TicksPerMillisecond % 1000); }
    DayOfWeek get_DayOfWeek() const { return static_cast<DayOfWeek>((get_Ticks() / TimeSpan::TicksPerDay + 1) % 7); }
    int32_t get_DayOfYear() const;
    DateTime get_Date() const;
    TimeSpan get_TimeOfDay() const { return TimeSpan(get_Ticks() % TimeSpan::TicksPerDay); }

    // The Add methods keep the kind. System.ArgumentOutOfRangeException when the result leaves
    // the calendar; the fractional ones round to the nearest millisecond.
    DateTime Add(TimeSpan value) const { return AddTicks(value._ticks); }
    DateTime AddTicks(int64_t value) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // The day is clipped to the length of the resulting month.
    DateTime AddMonths(int32_t months) const;
    DateTime AddYears(int32_t years) const;
    // Differences ignore the kind.
    TimeSpan Subtract(DateTime value) const { return TimeSpan(get_Ticks() - value.get_Ticks()); }
    DateTime Subtract(TimeSpan value) const;

    static int32_t DaysInMonth(int32_t year, int32_t month);
    static bool IsLeapYear(int32_t year);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.get_Ticks(), kind); }
    static int32_t Compare(DateTime a, DateTime b) { return a.CompareTo(b); }

    // Comparison and equality look at the ticks only.
    int32_t CompareTo(DateTime other) const { return get_Ticks() < other.get_Ticks() ? -1 : get_Ticks() > other.get_Ticks() ? 1 : 0; }
    bool Equals(DateTime other) const { return get_Ticks() == other.get_Ticks(); }
    int32_t GetHashCode() const
    {
        const uint64_t ticks = static_cast<uint64_t>(get_Ticks());
        return static_cast<int32_t>(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32));
    }

    // Unspecified counts as local for ToUniversalTime and as UTC for ToLocalTime; results that
    // leave the calendar are clamped to it.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    // The ticks and kind as one number; a local time is stored as UTC and read back in the
    // current time zone.
    int64_t ToBinary() const;
    static DateTime FromBinary(int64_t data);

    // "G": "MM/dd/yyyy HH:mm:ss".
    Ref<String> ToString() const;
    // A standard or custom format; System.FormatException for a bad one.
    Ref<String> ToString(const Ref<String>& format) const;
    // The round-trip ("o"), sortable ("s"), universal ("u"), RFC 1123 ("r") and invariant forms
    // ("M/d/yyyy H:mm:ss", "M/d/yyyy h:mm:ss tt", ISO dates, long dates, times alone for
    // today). A time with a zone ("Z", "+02:00", "GMT") is converted to local time.
    // System.FormatException for other text, System.ArgumentNullException for null.
    static DateTime Parse(const Ref<String>& s);
    static bool TryParse(const Ref<String>& s, DateTime& result);
    // Exactly by a format, in the invariant culture.
    static DateTime ParseExact(const Ref<String>& s, const Ref<String>& format);
    static DateTime ParseExact(const Ref<String>& s, const Ref<String>& format, DateTimeStyles styles);
    static bool TryParseExact(const Ref<String>& s, const Ref<String>& format, DateTimeStyles styles, DateTime& result);

    friend TimeSpan operator-(DateTime a, DateTime b) { return a.Subtract(b); }
    friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a.Subtract(b); }
    friend bool operator==(DateTime a, DateTime b) { return a.Equals(b); }
    friend auto operator<=>(DateTime a, DateTime b) { return a.get_Ticks() <=> b.get_Ticks(); }

    static constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
    static constexpr uint64_t kKindUtc = 0x4000000000000000ull;
    static constexpr uint64_t kKindLocal = 0x8000000000000000ull;
    static constexpr DateTime FromRaw(uint64_t data)
    {
        DateTime value;
        value.dateData = data;
        return value;
    }
};

inline constexpr DateTime DateTime::MinValue = DateTime::FromRaw(DateTime::MinTicks);
inline constexpr DateTime DateTime::MaxValue = DateTime::FromRaw(DateTime::MaxTicks);
} // namespace System

REDER_VALUE_TYPE(System::DateTime);
REDER_ENUM(System::DateTimeKind);
REDER_ENUM(System::DayOfWeek);
REDER_ENUM(System::DateTimeStyles);

// From now on DateTime.UtcNow answers utcTicks plus the time the engine clock runs from this
// call. Until it is called (or after the engine clock is replaced) the anchor is the system's
// wall clock at the first reading.
void SetManagedUtcNow(int64_t utcTicks);
// DateTime.UtcNow's ticks.
int64_t GetManagedUtcNowTicks();

// The local time zone's offset from UTC, in ticks, at a UTC time and at a local time.
int64_t LocalOffsetAtUtc(int64_t utcTicks);
int64_t LocalOffsetAtLocal(int64_t localTicks);

// Appends a date by a DateTime format; false for a bad format.
bool AppendDateTimeText(std::u16string& out, System::DateTime value, std::u16string_view format);
