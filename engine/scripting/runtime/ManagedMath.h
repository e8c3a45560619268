// System.Math: the runtime's floating-point and integer helpers, with its rules for NaN, the
// minimum integers and midpoint rounding.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace System
{
enum class MidpointRounding : int32_t
{
    ToEven = 0,
    AwayFromZero = 1,
};

class Math final : public Object
{
    REDER_CLASS(Math, Object);

    static constexpr double PI = 3.14159265358979323846;
    static constexpr double E = 2.7182818284590452354;

    // System.OverflowException for the minimum value, which has no positive counterpart.
    static int32_t Abs(int32_t value);
    static int64_t Abs(int64_t value);
    static float Abs(float value);
    static double Abs(double value);

    // A NaN argument wins; otherwise the second argument on a tie (so Max(0.0, -0.0) is -0.0).
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    static int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
    static float Max(float a, float b);
    static double Max(double a, double b);
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
    static float Min(float a, float b);
    static double Min(double a, double b);

    // -1, 0 or 1; System.ArithmeticException for NaN.
    static int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }
    static int32_t Sign(int64_t value) { return (value > 0) - (value < 0); }
    static int32_t Sign(float value);
    static int32_t Sign(double value);

    static double Floor(double value);
    static double Ceiling(double value);
    static double Truncate(double value);
    // To the nearest integer, midpoints to the even one unless asked otherwise.
    static double Round(double value);
    static double Round(double value, MidpointRounding mode);
    // To `digits` decimals (0 to 15, else System.ArgumentOutOfRangeException), by scaling with a
    // power of ten as the runtime does: Round(2.135, 2) is 2.13, since 2.135 is stored below it.
    static double Round(double value, int32_t digits);
    static double Round(double value, int32_t digits, MidpointRounding mode);

    static double Sqrt(double value);
    // NaN for a NaN argument and for (-1, ±Infinity).
    static double Pow(double x, double y);
    static double Exp(double value);
    static double Log(double value);
    static double Log(double value, double newBase);
    static double Log10(double value);
    static double Sin(double value);
    static double Cos(double value);
    static double Tan(double value);
    static double Asin(double value);
    static double Acos(double value);
    static double Atan(double value);
    static double Atan2(double y, double x);
    static double Sinh(double value);
    static double Cosh(double value);
    static double Tanh(double value);
};
} // namespace System

REDER_ENUM(System::MidpointRounding);
