#include "engine/particles/MinMaxCurve.h"
#include <algorithm>
#include <limits>
#include <cmath>
#include "engine/core/math/FloatMath.h"
#include "engine/core/memory/Memory.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
inline float Cubic(const float (&c)[4], float u) { return ((c[0] * u + c[1]) * u + c[2]) * u + c[3]; }

void SetConstant(float (&c)[4], float value)
{
    c[0] = c[1] = c[2] = 0.0f;
    c[3] = value;
}

void Scale(float (&c)[4], float s)
{
    for (float& v : c)
        v *= s;
}

// Two keys at 0 and 1 of the value 1, or 0 when the curve's own scalar is 0.
void SetFlatLine(AnimationCurve& curve, float ownScalar)
{
    const float value = std::fabs(ownScalar) <= 1e-6f ? 0.0f : 1.0f;
    Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
}

void SetDefaultRamp(AnimationCurve& curve)
{
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    keys[0].outSlope = 1.0f;
    keys[1].inSlope = 1.0f;
    curve.Assign(keys, keys + 2);
}

// Real roots of c0 x^3 + c1 x^2 + c2 x + c3 (at most three).
int SolveCubic(float c0, float c1, float c2, float c3, float (&roots)[3])
{
    auto quadratic = [&roots](float a, float b, float c, int found) {
        if (std::fabs(a) < 1e-5f)
        {
            if (std::fabs(b) > 1e-5f)
                roots[found++] = -c / b;
            return found;
        }
        float discriminant = b * b - 4.0f * a * c;
        if (discriminant < 0.0f)
            return found;
        float root = std::sqrt(discriminant);
        roots[found++] = (-b + root) / (2.0f * a);
        roots[found++] = (-b - root) / (2.0f * a);
        return found;
    };
    if (std::fabs(c0) < 1e-4f)
        return quadratic(c1, c2, c3, 0);

    // Normalised x^3 + a x^2 + b x + c; depressed through x = y - a/3.
    const double a = double(c1) / c0, b = double(c2) / c0, c = double(c3) / c0;
    const double p = b - a * a / 3.0;
    const double q = 2.0 * a * a * a / 27.0 - a * b / 3.0 + c;
    const double discriminant = q * q / 4.0 + p * p * p / 27.0;
    double y;
    if (discriminant >= 0.0)
    {
        const double root = std::sqrt(discriminant);
        y = std::cbrt(-q / 2.0 + root) + std::cbrt(-q / 2.0 - root);
    }
    else
    {
        // Three real roots: the largest by the trigonometric method.
        const double r = std::sqrt(-p / 3.0);
        const double phi = std::acos(std::clamp(-q / (2.0 * r * r * r), -1.0, 1.0));
        y = 2.0 * r * std::cos(phi / 3.0);
    }
    const float x = float(y - a / 3.0);
    roots[0] = x;
    // Deflate: (x - root)(x^2 + e x + f).
    const float e = float(a) + x;
    const float f = float(b) + e * x;
    return quadratic(1.0f, e, f, 1);
}

void WidenRange(std::pair<float, float>& range, float v)
{
    range.first = std::min(range.first, v);
    range.second = std::max(range.second, v);
}

// Range of an integrated cubic over [0, length]: its ends and the roots of the plain cubic inside.
void WidenByIntegratedSegment(std::pair<float, float>& range, const float (&plain)[4], float length, const auto& integralAt)
{
    WidenRange(range, integralAt(0.0f));
    WidenRange(range, integralAt(length));
    float roots[3];
    const int n = SolveCubic(plain[0], plain[1], plain[2], plain[3], roots);
    for (int i = 0; i < n; ++i)
        if (roots[i] > 0.0f && roots[i] < length)
            WidenRange(range, integralAt(roots[i]));
}

// Curves the general form cannot hold are integrated from samples (trapezoids).
constexpr int kIntegrationSamples = 64;

void SampledIntegralRange(const AnimationCurve& curve, float scalar, bool twice, std::pair<float, float>& range)
{
    AnimationCurve::Cache cache;
    const float step = 1.0f / kIntegrationSamples;
    float previous = curve.Evaluate(0.0f, &cache) * scalar;
    float integral = 0.0f, doubleIntegral = 0.0f;
    for (int i = 1; i <= kIntegrationSamples; ++i)
    {
        const float value = curve.Evaluate(float(i) * step, &cache) * scalar;
        const float nextIntegral = integral + (previous + value) * 0.5f * step;
        doubleIntegral += (integral + nextIntegral) * 0.5f * step;
        integral = nextIntegral;
        previous = value;
        WidenRange(range, twice ? doubleIntegral : integral);
    }
}
} // namespace

void CurveSegmentCoefficients(const Keyframe& left, const Keyframe& right, float (&c)[4])
{
    float dx = right.time - left.time;
    if (dx < 0.0001f)
        dx = 0.0001f;
    const float length = 1.0f / (dx * dx);
    c[3] = left.value;
    if (IsPlusInfinity(left.outSlope) || IsPlusInfinity(right.inSlope))
    {
        c[0] = c[1] = c[2] = 0.0f;
        return;
    }
    const float m1 = left.outSlope;
    const float m2 = right.inSlope;
    const float dv = right.value - left.value;
    c[0] = length * (m1 * dx + dx * m2 - dv - dv) / dx;
    c[1] = length * (dv + 2.0f * dv - m1 * dx - m1 * dx - dx * m2);
    c[2] = m1;
}

bool TwoSegmentCubic::Build(const AnimationCurve& curve, float scalar)
{
    const int n = curve.GetKeyCount();
    if (n > 3)
        return false;
    if (n >= 2)
    {
        if (curve.HasWeightedKeys())
            return false;
        if (std::fabs(curve.GetKey(0).time) > 1e-4f || std::fabs(curve.GetKey(n - 1).time - 1.0f) > 1e-4f)
            return false;
    }
    split = 1.0f;
    SetConstant(segment0, 0.0f);
    SetConstant(segment1, 0.0f);
    if (n == 0)
        return true;
    if (n == 1)
    {
        SetConstant(segment0, curve.GetKey(0).value * scalar);
        SetConstant(segment1, curve.GetKey(0).value * scalar);
        return true;
    }
    CurveSegmentCoefficients(curve.GetKey(0), curve.GetKey(1), segment0);
    if (n == 3)
    {
        CurveSegmentCoefficients(curve.GetKey(1), curve.GetKey(2), segment1);
        split = curve.GetKey(1).time;
    }
    else
        std::copy(segment0, segment0 + 4, segment1);
    Scale(segment0, scalar);
    Scale(segment1, scalar);
    return true;
}

float TwoSegmentCubic::Evaluate(float t) const
{
    return t <= split ? Cubic(segment0, t) : Cubic(segment1, t - split);
}

IntegratedTwoSegmentCubic IntegratedTwoSegmentCubic::Integrate(const TwoSegmentCubic& cubic)
{
    IntegratedTwoSegmentCubic out;
    static const float kFactors[4] = {1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        out.segment0[i] = cubic.segment0[i] * kFactors[i];
        out.segment1[i] = cubic.segment1[i] * kFactors[i];
    }
    out.split = cubic.split;
    out.integralAtSplit = cubic.split * Cubic(out.segment0, cubic.split);
    return out;
}

IntegratedTwoSegmentCubic IntegratedTwoSegmentCubic::DoubleIntegrate(const TwoSegmentCubic& cubic)
{
    IntegratedTwoSegmentCubic out;
    IntegratedTwoSegmentCubic once = Integrate(cubic);
    static const float kFactors[4] = {1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f};
    for (int i = 0; i < 4; ++i)
    {
        out.segment0[i] = cubic.segment0[i] * kFactors[i];
        out.segment1[i] = cubic.segment1[i] * kFactors[i];
    }
    out.split = cubic.split;
    out.twice = true;
    out.integralAtSplit = once.integralAtSplit;
    out.doubleIntegralAtSplit = cubic.split * cubic.split * Cubic(out.segment0, cubic.split);
    return out;
}

float IntegratedTwoSegmentCubic::Evaluate(float t) const
{
    if (!twice)
        return t <= split ? t * Cubic(segment0, t) : integralAtSplit + (t - split) * Cubic(segment1, t - split);
    if (t <= split)
        return t * t * Cubic(segment0, t);
    const float u = t - split;
    return doubleIntegralAtSplit + u * integralAtSplit + u * u * Cubic(segment1, u);
}

int32_t FitsPiecewiseCubic(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return kPiecewiseFits;
    int segments = n - 1;
    if (curve.GetKey(0).time != 0.0f)
    {
        const int32_t wrap = curve.GetPreWrapMode();
        if (wrap == 2 || wrap == 4)
            return kPiecewiseRepeatsBefore;
        ++segments;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
    {
        const int32_t wrap = curve.GetPostWrapMode();
        if (wrap == 2 || wrap == 4)
            return kPiecewiseRepeatsAfter;
        ++segments;
    }
    return segments >= 9 ? kPiecewiseTooManySegments : kPiecewiseFits;
}

bool PiecewiseCubicCurve::Build(const AnimationCurve& curve, float scalar)
{
    if (FitsPiecewiseCubic(curve) != kPiecewiseFits)
        return false;
    *this = PiecewiseCubicCurve();
    const int n = curve.GetKeyCount();
    if (n <= 1)
    {
        SetConstant(coefficients[0], n == 0 ? scalar : curve.GetKey(0).value * scalar);
        segmentEnd[0] = 1.01f;
        segmentCount = 1;
        return true;
    }
    int k = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        SetConstant(coefficients[k], curve.GetKey(0).value);
        segmentEnd[k++] = curve.GetKey(0).time;
    }
    for (int i = 0; i + 1 < n; ++i)
    {
        CurveSegmentCoefficients(curve.GetKey(i), curve.GetKey(i + 1), coefficients[k]);
        segmentEnd[k++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
    {
        SetConstant(coefficients[k], curve.GetKey(n - 1).value);
        segmentEnd[k++] = 1.0f;
    }
    segmentEnd[k - 1] = 1.01f;
    segmentCount = k;
    for (int i = 0; i < k; ++i)
        Scale(coefficients[i], scalar);
    return true;
}

void PiecewiseCubicCurve::Integrate()
{
    static const float kFactors[4] = {1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f};
    for (int i = 0; i < segmentCount; ++i)
        for (int c = 0; c < 4; ++c)
            coefficients[i][c] *= kFactors[c];
    float integral = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        integralAtStart[i] = integral;
        const float length = std::max(segmentEnd[i] - SegmentStart(i), 0.0f);
        integral += length * Cubic(coefficients[i], length);
    }
}

void PiecewiseCubicCurve::DoubleIntegrate()
{
    PiecewiseCubicCurve once = *this;
    once.Integrate();
    static const float kFactors[4] = {1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f};
    for (int i = 0; i < segmentCount; ++i)
        for (int c = 0; c < 4; ++c)
            coefficients[i][c] *= kFactors[c];
    float doubleIntegral = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        integralAtStart[i] = once.integralAtStart[i];
        doubleIntegralAtStart[i] = doubleIntegral;
        const float length = std::max(segmentEnd[i] - SegmentStart(i), 0.0f);
        doubleIntegral += integralAtStart[i] * length + length * length * Cubic(coefficients[i], length);
    }
}

float PiecewiseCubicCurve::EvaluateIntegrated(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
        if (segmentEnd[i] >= t)
        {
            const float u = t - SegmentStart(i);
            return integralAtStart[i] + u * Cubic(coefficients[i], u);
        }
    return 1.0f;
}

float PiecewiseCubicCurve::EvaluateDoubleIntegrated(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
        if (segmentEnd[i] >= t)
        {
            const float u = t - SegmentStart(i);
            return doubleIntegralAtStart[i] + u * integralAtStart[i] + u * u * Cubic(coefficients[i], u);
        }
    return 1.0f;
}

std::pair<float, float> CurveValueRange(const AnimationCurve& curve, std::pair<float, float> range)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return range;
    WidenRange(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < n; ++i)
    {
        float c[4];
        CurveSegmentCoefficients(curve.GetKey(i), curve.GetKey(i + 1), c);
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        WidenRange(range, curve.GetKey(i + 1).value);
        WidenRange(range, Cubic(c, length));
        // Derivative 3 c0 u^2 + 2 c1 u + c2.
        const float a = 3.0f * c[0], b = 2.0f * c[1];
        float roots[2];
        int found = 0;
        if (std::fabs(a) < 1e-5f)
        {
            if (std::fabs(b) > 1e-5f)
                roots[found++] = -c[2] / b;
        }
        else
        {
            const float discriminant = b * b - 4.0f * a * c[2];
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                roots[found++] = (-b + root) / (2.0f * a);
                roots[found++] = (-b - root) / (2.0f * a);
            }
        }
        for (int r = 0; r < found; ++r)
            if (roots[r] > 0.0f && roots[r] < length)
                WidenRange(range, Cubic(c, roots[r]));
    }
    return range;
}

MinMaxCurve::MinMaxCurve(MemLabelId label)
    : m_Label(label), m_Mode(kMinMaxCurveScalar), m_Flags(0), m_MinScalar(1.0f), m_Scalar(1.0f), m_MinCurve(nullptr), m_MaxCurve(nullptr)
{
    Reset(kMinMaxCurveScalar, 1.0f);
}

MinMaxCurve::~MinMaxCurve()
{
    FreeBlocks();
}

MinMaxCurve::MinMaxCurve(const MinMaxCurve& other)
    : m_Label(other.m_Label), m_Mode(other.m_Mode), m_Flags(other.m_Flags), m_MinScalar(other.m_MinScalar), m_Scalar(other.m_Scalar),
      m_MinCurve(nullptr), m_MaxCurve(nullptr)
{
    if (other.m_MinCurve != nullptr)
        m_MinCurve = REDER_NEW(MinMaxCurveBlock, m_Label)(*other.m_MinCurve);
    if (other.m_MaxCurve != nullptr)
        m_MaxCurve = REDER_NEW(MinMaxCurveBlock, m_Label)(*other.m_MaxCurve);
}

MinMaxCurve& MinMaxCurve::operator=(const MinMaxCurve& other)
{
    if (this == &other)
        return *this;
    m_Mode = other.m_Mode;
    m_Flags = other.m_Flags;
    m_MinScalar = other.m_MinScalar;
    m_Scalar = other.m_Scalar;
    const MinMaxCurveBlock* sources[2] = {other.m_MinCurve, other.m_MaxCurve};
    MinMaxCurveBlock** targets[2] = {&m_MinCurve, &m_MaxCurve};
    for (int i = 0; i < 2; ++i)
    {
        if (sources[i] == nullptr)
            continue;
        if (*targets[i] == nullptr)
            *targets[i] = REDER_NEW(MinMaxCurveBlock, m_Label)(*sources[i]);
        else
            **targets[i] = *sources[i];
    }
    return *this;
}

void MinMaxCurve::FreeBlocks()
{
    if (m_MinCurve != nullptr)
        REDER_DELETE(m_MinCurve, m_Label);
    if (m_MaxCurve != nullptr)
        REDER_DELETE(m_MaxCurve, m_Label);
    m_MinCurve = m_MaxCurve = nullptr;
}

void MinMaxCurve::ReleaseCurves()
{
    FreeBlocks();
    UpdateOptimizedCurves();
}

MinMaxCurveBlock* MinMaxCurve::EnsureBlock(MinMaxCurveBlock*& block)
{
    if (block == nullptr)
    {
        block = REDER_NEW(MinMaxCurveBlock, m_Label)(m_Label);
        SetFlatLine(block->curve, &block == &m_MinCurve ? m_MinScalar : m_Scalar);
    }
    return block;
}

AnimationCurve& MinMaxCurve::GetWritableMaxCurve()
{
    return EnsureBlock(m_MaxCurve)->curve;
}

AnimationCurve& MinMaxCurve::GetWritableMinCurve()
{
    return EnsureBlock(m_MinCurve)->curve;
}

void MinMaxCurve::Reset(MinMaxCurveMode mode, float value)
{
    m_Mode = mode;
    m_Flags &= uint8_t(~kOptimizedValid);
    m_MinScalar = value;
    m_Scalar = value;
    if (m_MinCurve != nullptr)
        SetFlatLine(m_MinCurve->curve, m_MinScalar);
    if (m_MaxCurve != nullptr)
        SetFlatLine(m_MaxCurve->curve, m_Scalar);
    if (mode == kMinMaxCurveCurve || mode == kMinMaxCurveTwoCurves)
        SetDefaultRamp(EnsureBlock(m_MaxCurve)->curve);
    if (mode == kMinMaxCurveTwoCurves)
        SetDefaultRamp(EnsureBlock(m_MinCurve)->curve);
    UpdateOptimizedCurves();
}

void MinMaxCurve::SetMode(MinMaxCurveMode mode)
{
    m_Mode = mode;
    if (mode == kMinMaxCurveCurve || mode == kMinMaxCurveTwoCurves)
        EnsureBlock(m_MaxCurve);
    if (mode == kMinMaxCurveTwoCurves)
        EnsureBlock(m_MinCurve);
    UpdateOptimizedCurves();
}

bool MinMaxCurve::UpdateOptimizedCurves()
{
    bool built = false;
    if (!IsConstantMode())
    {
        MinMaxCurveBlock* maxBlock = EnsureBlock(m_MaxCurve);
        built = maxBlock->cubic.Build(maxBlock->curve, m_Scalar);
        if (m_Mode == kMinMaxCurveTwoCurves)
        {
            MinMaxCurveBlock* minBlock = EnsureBlock(m_MinCurve);
            built = minBlock->cubic.Build(minBlock->curve, m_Scalar) && built;
        }
    }
    m_Flags = built ? uint8_t(m_Flags | kOptimizedValid) : uint8_t(m_Flags & ~kOptimizedValid);
    return built;
}

float MinMaxCurve::EvaluateCurve(const MinMaxCurveBlock* block, float t) const
{
    if (block == nullptr)
        return 0.0f;
    if (IsOptimized())
        return block->cubic.Evaluate(t);
    // A cache per call: jobs evaluate one curve concurrently.
    AnimationCurve::Cache cache;
    return block->curve.Evaluate(t, &cache) * m_Scalar;
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (m_Mode)
    {
        case kMinMaxCurveScalar: return m_Scalar;
        case kMinMaxCurveTwoScalars: return m_MinScalar + r * (m_Scalar - m_MinScalar);
        case kMinMaxCurveCurve: return EvaluateCurve(m_MaxCurve, t);
        default:
        {
            const float lo = EvaluateCurve(m_MinCurve, t);
            const float hi = EvaluateCurve(m_MaxCurve, t);
            return lo + r * (hi - lo);
        }
    }
}

void MinMaxCurve::EvaluateFour(const float (&t)[4], const float (&r)[4], float (&out)[4]) const
{
    if (m_Mode == kMinMaxCurveScalar)
    {
        for (int k = 0; k < 4; ++k)
            out[k] = m_Scalar;
        return;
    }
    if (m_Mode == kMinMaxCurveTwoScalars)
    {
        for (int k = 0; k < 4; ++k)
            out[k] = m_MinScalar + r[k] * (m_Scalar - m_MinScalar);
        return;
    }
    if (IsOptimized())
    {
        const TwoSegmentCubic& hi = m_MaxCurve->cubic;
        float maxValues[4];
        for (int k = 0; k < 4; ++k)
            maxValues[k] = hi.Evaluate(t[k]);
        if (m_Mode == kMinMaxCurveCurve)
        {
            for (int k = 0; k < 4; ++k)
                out[k] = maxValues[k];
            return;
        }
        const TwoSegmentCubic& lo = m_MinCurve->cubic;
        for (int k = 0; k < 4; ++k)
        {
            const float minValue = lo.Evaluate(t[k]);
            out[k] = minValue + r[k] * (maxValues[k] - minValue);
        }
        return;
    }
    for (int k = 0; k < 4; ++k)
        out[k] = Evaluate(t[k], r[k]);
}

std::pair<float, float> MinMaxCurveValueRange(const MinMaxCurve& curve)
{
    const float scalar = curve.GetScalar();
    if (curve.GetMode() == kMinMaxCurveScalar)
        return {scalar, scalar};
    if (curve.GetMode() == kMinMaxCurveTwoScalars)
        return {std::min(curve.GetMinScalar(), scalar), std::max(curve.GetMinScalar(), scalar)};
    std::pair<float, float> range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    for (const AnimationCurve* c : {curve.GetMaxCurve(), curve.GetMinCurve()})
        if (c != nullptr)
            range = CurveValueRange(*c, range);
    if (range.first > range.second)
        return {0.0f, 0.0f};
    const float a = range.first * scalar, b = range.second * scalar;
    return {std::min(a, b), std::max(a, b)};
}

MinMaxCubicPair MinMaxCurve::GetCubicPair() const
{
    MinMaxCubicPair pair;
    if (m_MaxCurve != nullptr)
        pair.maxCurve = m_MaxCurve->cubic;
    pair.minCurve = m_Mode == kMinMaxCurveTwoCurves && m_MinCurve != nullptr ? m_MinCurve->cubic : pair.maxCurve;
    return pair;
}

bool MinMaxCurve::FitsPiecewise() const
{
    if (IsConstantMode())
        return true;
    if (m_MaxCurve == nullptr || FitsPiecewiseCubic(m_MaxCurve->curve) != kPiecewiseFits)
        return false;
    return m_Mode != kMinMaxCurveTwoCurves || (m_MinCurve != nullptr && FitsPiecewiseCubic(m_MinCurve->curve) == kPiecewiseFits);
}

std::pair<float, float> MinMaxCurve::FindMinMaxIntegrated() const
{
    if (m_Mode == kMinMaxCurveScalar)
        return m_Scalar > 0.0f ? std::make_pair(0.0f, m_Scalar) : std::make_pair(m_Scalar, 0.0f);
    if (m_Mode == kMinMaxCurveTwoScalars)
        return std::make_pair(std::min(m_MinScalar, m_Scalar), std::max(m_MinScalar, m_Scalar));

    std::pair<float, float> range(0.0f, 0.0f);
    const MinMaxCurveBlock* blocks[2] = {m_MaxCurve, m_Mode == kMinMaxCurveTwoCurves ? m_MinCurve : m_MaxCurve};
    for (const MinMaxCurveBlock* block : blocks)
    {
        if (block == nullptr)
            continue;
        if (IsOptimized())
        {
            const TwoSegmentCubic& plain = block->cubic;
            const IntegratedTwoSegmentCubic integrated = IntegratedTwoSegmentCubic::Integrate(plain);
            WidenByIntegratedSegment(range, plain.segment0, plain.split, [&](float u) { return integrated.Evaluate(u); });
            WidenByIntegratedSegment(range, plain.segment1, 1.0f - plain.split,
                                     [&](float u) { return integrated.Evaluate(plain.split + u); });
            continue;
        }
        PiecewiseCubicCurve plain;
        if (!plain.Build(block->curve, m_Scalar))
        {
            SampledIntegralRange(block->curve, m_Scalar, false, range);
            continue;
        }
        PiecewiseCubicCurve integrated = plain;
        integrated.Integrate();
        for (int i = 0; i < plain.segmentCount; ++i)
        {
            const float start = plain.SegmentStart(i);
            const float length = std::min(plain.segmentEnd[i], 1.0f) - start;
            WidenByIntegratedSegment(range, plain.coefficients[i], length, [&](float u) { return integrated.EvaluateIntegrated(start + u); });
        }
    }
    return range;
}

std::pair<float, float> MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    if (m_Mode == kMinMaxCurveScalar)
        return m_Scalar > 0.0f ? std::make_pair(0.0f, m_Scalar * 0.5f) : std::make_pair(m_Scalar * 0.5f, 0.0f);
    if (m_Mode == kMinMaxCurveTwoScalars)
        return std::make_pair(std::min(m_MinScalar, m_Scalar) * 0.5f, std::max(m_MinScalar, m_Scalar) * 0.5f);

    std::pair<float, float> range(0.0f, 0.0f);
    const MinMaxCurveBlock* blocks[2] = {m_MaxCurve, m_Mode == kMinMaxCurveTwoCurves ? m_MinCurve : m_MaxCurve};
    for (const MinMaxCurveBlock* block : blocks)
    {
        if (block == nullptr)
            continue;
        if (IsOptimized())
        {
            const IntegratedTwoSegmentCubic twice = IntegratedTwoSegmentCubic::DoubleIntegrate(block->cubic);
            for (int i = 1; i <= 20; ++i)
                WidenRange(range, twice.Evaluate(float(i) * 0.05f));
            continue;
        }
        PiecewiseCubicCurve twice;
        if (!twice.Build(block->curve, m_Scalar))
        {
            SampledIntegralRange(block->curve, m_Scalar, true, range);
            continue;
        }
        twice.DoubleIntegrate();
        for (int i = 1; i <= 20; ++i)
            WidenRange(range, twice.EvaluateDoubleIntegrated(float(i) * 0.05f));
    }
    return range;
}

bool ClampMinMaxCurveScalars(MinMaxCurve& curve, float lo, float hi)
{
    // NaN from stored data goes to the lower end.
    auto clamp = [lo, hi](float v) { return !(v >= lo) ? lo : (v > hi ? hi : v); };
    curve.SetScalar(clamp(curve.GetScalar()));
    const bool optimized = curve.UpdateOptimizedCurves();
    curve.SetMinScalar(clamp(curve.GetMinScalar()));
    return optimized;
}

template void MinMaxCurve::Transfer(BinaryWriteTransfer&);
template void MinMaxCurve::Transfer(BinaryReadTransfer&);
template void MinMaxCurve::Transfer(PPtrRemapTransfer&);
template void MinMaxCurve::Transfer(TypeTreeBuildTransfer&);
template void MinMaxCurve::Transfer(TypeTreeReadTransfer&);
