// System.TimeSpan: a signed count of 100-nanosecond ticks, with the runtime's arithmetic checks,
// its text forms ("c" "[-][d.]hh:mm:ss[.fffffff]", "g", "G" and custom "hh\:mm\:ss" formats) and
// its invariant parser.
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace System
{
struct TimeSpan
{
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    int64_t _ticks;

    TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    // System.ArgumentOutOfRangeException when the total does not fit.
    TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
    TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);
    // The constructors as the runtime calls them.
    void ctor(int64_t ticks) { _ticks = ticks; }
    void ctor(int32_t hours, int32_t minutes, int32_t seconds) { *this = TimeSpan(hours, minutes, seconds); }
    void ctor(int32_t days, int32_t hours, int32_t minutes, int32_t seconds) { *this = TimeSpan(days, hours, minutes, seconds); }
    void ctor(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) { *this = TimeSpan(days, hours, minutes, seconds, milliseconds); }

    static const TimeSpan Zero;
    static const TimeSpan MaxValue;
    static const TimeSpan MinValue;

    int64_t get_Ticks() const { return _ticks; }
    // Components carry the sign of the whole span.
    int32_t get_Days() const { return static_cast<int32_t>(_ticks / TicksPerDay); }
    int32_t get_Hours() const { return static_cast<int32_t>(_ticks / TicksPerHour % 24); }
    int32_t get_Minutes() const { return static_cast<int32_t>(_ticks / TicksPerMinute % 60); }
    int32_t get_Seconds() const { return static_cast<int32_t>(_ticks / TicksPerSecond % 60); }
    int32_t get_Milliseconds() const { return static_cast<int32_t>(_ticks / TicksPerMillisecond % 1000); }
    double get_TotalDays() const;
    double get_TotalHours() const;
    double get_TotalMinutes() const;
    double get_TotalSeconds() const;
    double get_TotalMilliseconds() const;

    // System.OverflowException when the result does not fit.
    TimeSpan Add(TimeSpan other) const;
    TimeSpan Subtract(TimeSpan other) const;
    TimeSpan Negate() const;
    TimeSpan Duration() const;

    // Rounded to the nearest millisecond. System.OverflowException when out of range,
    // System.ArgumentException for NaN.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static TimeSpan FromTicks(int64_t value) { return TimeSpan(value); }

    int32_t CompareTo(TimeSpan other) const { return _ticks < other._ticks ? -1 : _ticks > other._ticks ? 1 : 0; }
    bool Equals(TimeSpan other) const { return _ticks == other._ticks; }
    int32_t GetHashCode() const { return static_cast<int32_t>(static_cast<uint32_t>(_ticks) ^ static_cast<uint32_t>(static_cast<uint64_t>(_ticks) >> 32)); }

    // "c": [-][d.]hh:mm:ss[.fffffff].
    Ref<String> ToString() const;
    // "c", "t", "T", "g", "G" or a custom format; System.FormatException for a bad one.
    Ref<String> ToString(const Ref<String>& format) const;
    // [ws][-]{ d | [d.]h:m[:s[.f]] | d:h:m:s[.f] }[ws]. System.FormatException for other text,
    // System.OverflowException for a component out of range.
    static TimeSpan Parse(const Ref<String>& s);
    static bool TryParse(const Ref<String>& s, TimeSpan& result);

    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a.Add(b); }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a.Subtract(b); }
    TimeSpan operator-() const { return Negate(); }
    friend bool operator==(TimeSpan a, TimeSpan b) { return a._ticks == b._ticks; }
    friend auto operator<=>(TimeSpan a, TimeSpan b) { return a._ticks <=> b._ticks; }
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MaxValue{INT64_MAX};
inline constexpr TimeSpan TimeSpan::MinValue{INT64_MIN};
} // namespace System

REDER_VALUE_TYPE(System::TimeSpan);

// Appends a time span by a TimeSpan format; false for a bad format.
bool AppendTimeSpanText(std::u16string& out, System::TimeSpan value, std::u16string_view format);
