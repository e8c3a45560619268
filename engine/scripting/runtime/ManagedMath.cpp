#include "engine/scripting/runtime/ManagedMath.h"

#include <cmath>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace
{
[[noreturn]] void ThrowNegatingMinimum()
{
    ThrowNew<System::OverflowException>(Str("Negating the minimum value of a twos complement number is invalid."));
}

[[noreturn]] void ThrowNaNArgument()
{
    ThrowNew<System::ArithmeticException>(Str("Function does not accept floating point Not-a-Number values."));
}

double RoundMidpointAway(double value)
{
    double whole = 0.0;
    const double fraction = std::modf(value, &whole);
    if (std::fabs(fraction) >= 0.5)
        whole += fraction < 0 ? -1.0 : 1.0;
    return whole;
}
} // namespace

namespace System
{
int32_t Math::Abs(int32_t value)
{
    if (value == INT32_MIN)
        ThrowNegatingMinimum();
    return value < 0 ? -value : value;
}

int64_t Math::Abs(int64_t value)
{
    if (value == INT64_MIN)
        ThrowNegatingMinimum();
    return value < 0 ? -value : value;
}

float Math::Abs(float value)
{
    return std::fabs(value);
}

double Math::Abs(double value)
{
    return std::fabs(value);
}

float Math::Max(float a, float b)
{
    return a > b || std::isnan(a) ? a : b;
}

double Math::Max(double a, double b)
{
    return a > b || std::isnan(a) ? a : b;
}

float Math::Min(float a, float b)
{
    return a < b || std::isnan(a) ? a : b;
}

double Math::Min(double a, double b)
{
    return a < b || std::isnan(a) ? a : b;
}

int32_t Math::Sign(float value)
{
    if (std::isnan(value))
        ThrowNaNArgument();
    return (value > 0) - (value < 0);
}

int32_t Math::Sign(double value)
{
    if (std::isnan(value))
        ThrowNaNArgument();
    return (value > 0) - (value < 0);
}

double Math::Floor(double value)
{
    return std::floor(value);
}

double Math::Ceiling(double value)
{
    return std::ceil(value);
}

double Math::Truncate(double value)
{
    return std::trunc(value);
}

double Math::Round(double value)
{
    // The default rounding mode rounds halves to even.
    return std::nearbyint(value);
}

double Math::Round(double value, MidpointRounding mode)
{
    return Round(value, 0, mode);
}

double Math::Round(double value, int32_t digits)
{
    return Round(value, digits, MidpointRounding::ToEven);
}

double Math::Round(double value, int32_t digits, MidpointRounding mode)
{
    static const double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 0 || digits > 15)
        ThrowNew<ArgumentOutOfRangeException>(Str("digits"), Str("Rounding digits must be between 0 and 15, inclusive."));
    if (mode != MidpointRounding::ToEven && mode != MidpointRounding::AwayFromZero)
    {
        const std::string message = "The value '" + std::to_string(static_cast<int32_t>(mode)) + "' is not valid for this usage of the type MidpointRounding.";
        ThrowNew<ArgumentException>(Str(message.c_str()), Str("mode"));
    }
    // Values this large have no fraction left to round.
    if (std::fabs(value) >= 1e16)
        return value;
    const double scale = kPowersOfTen[digits];
    const double scaled = value * scale;
    return (mode == MidpointRounding::ToEven ? std::nearbyint(scaled) : RoundMidpointAway(scaled)) / scale;
}

double Math::Sqrt(double value)
{
    return std::sqrt(value);
}

double Math::Pow(double x, double y)
{
    if (std::isnan(x) || std::isnan(y))
        return std::nan("");
    if (x == -1.0 && std::isinf(y))
        return std::nan("");
    return std::pow(x, y);
}

double Math::Exp(double value)
{
    return std::exp(value);
}

double Math::Log(double value)
{
    return std::log(value);
}

double Math::Log(double value, double newBase)
{
    if (std::isnan(value))
        return value;
    if (std::isnan(newBase))
        return newBase;
    if (newBase == 1.0)
        return std::nan("");
    if (value != 1.0 && (newBase == 0.0 || newBase == INFINITY))
        return std::nan("");
    return std::log(value) / std::log(newBase);
}

double Math::Log10(double value)
{
    return std::log10(value);
}

double Math::Sin(double value)
{
    return std::sin(value);
}

double Math::Cos(double value)
{
    return std::cos(value);
}

double Math::Tan(double value)
{
    return std::tan(value);
}

double Math::Asin(double value)
{
    return std::asin(value);
}

double Math::Acos(double value)
{
    return std::acos(value);
}

double Math::Atan(double value)
{
    return std::atan(value);
}

double Math::Atan2(double y, double x)
{
    return std::atan2(y, x);
}

double Math::Sinh(double value)
{
    return std::sinh(value);
}

double Math::Cosh(double value)
{
    return std::cosh(value);
}

double Math::Tanh(double value)
{
    return std::tanh(value);
}

REDER_CLASS_BEGIN(Math, "System", "Math")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSealed);
    REDER_STATIC_METHOD_SIGNATURE(Abs, int32_t(int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Abs, int64_t(int64_t));
    REDER_STATIC_METHOD_SIGNATURE(Abs, float(float));
    REDER_STATIC_METHOD_SIGNATURE(Abs, double(double));
    REDER_STATIC_METHOD_SIGNATURE(Max, int32_t(int32_t, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Max, int64_t(int64_t, int64_t));
    REDER_STATIC_METHOD_SIGNATURE(Max, float(float, float));
    REDER_STATIC_METHOD_SIGNATURE(Max, double(double, double));
    REDER_STATIC_METHOD_SIGNATURE(Min, int32_t(int32_t, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Min, int64_t(int64_t, int64_t));
    REDER_STATIC_METHOD_SIGNATURE(Min, float(float, float));
    REDER_STATIC_METHOD_SIGNATURE(Min, double(double, double));
    REDER_STATIC_METHOD_SIGNATURE(Sign, int32_t(int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Sign, int32_t(int64_t));
    REDER_STATIC_METHOD_SIGNATURE(Sign, int32_t(float));
    REDER_STATIC_METHOD_SIGNATURE(Sign, int32_t(double));
    REDER_METHOD(Floor);
    REDER_METHOD(Ceiling);
    REDER_METHOD(Truncate);
    REDER_STATIC_METHOD_SIGNATURE(Round, double(double));
    REDER_STATIC_METHOD_SIGNATURE(Round, double(double, MidpointRounding));
    REDER_STATIC_METHOD_SIGNATURE(Round, double(double, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Round, double(double, int32_t, MidpointRounding));
    REDER_METHOD(Sqrt);
    REDER_METHOD(Pow);
    REDER_METHOD(Exp);
    REDER_STATIC_METHOD_SIGNATURE(Log, double(double));
    REDER_STATIC_METHOD_SIGNATURE(Log, double(double, double));
    REDER_METHOD(Log10);
    REDER_METHOD(Sin);
    REDER_METHOD(Cos);
    REDER_METHOD(Tan);
    REDER_METHOD(Asin);
    REDER_METHOD(Acos);
    REDER_METHOD(Atan);
    REDER_METHOD(Atan2);
    REDER_METHOD(Sinh);
    REDER_METHOD(Cosh);
    REDER_METHOD(Tanh);
REDER_CLASS_END()
} // namespace System

REDER_VALUE_TYPE_BEGIN(System::MidpointRounding, "System", "MidpointRounding")
    REDER_ENUM_VALUE(ToEven);
    REDER_ENUM_VALUE(AwayFromZero);
REDER_VALUE_TYPE_END()
