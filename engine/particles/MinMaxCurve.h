// The numeric setting of a particle module: a constant, a random value between two constants, a
// curve over normalised time, or a random value between two curves. Curves short enough become a
// two-segment cubic with the scalar folded in, so kernels evaluate them without a key search.
#pragma once
#include <cstdint>
#include <utility>
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/Serialize.h"
#include "engine/particles/ParticleRandom.h"

enum MinMaxCurveMode : uint16_t
{
    kMinMaxCurveScalar = 0,
    kMinMaxCurveCurve = 1,
    kMinMaxCurveTwoCurves = 2,
    kMinMaxCurveTwoScalars = 3,
};

// The cubic of the curve's segment between keys left and right as (c0, c1, c2, c3), value
// ((c0 u + c1) u + c2) u + c3 with u measured from the left key, as the curve itself computes it.
void CurveSegmentCoefficients(const Keyframe& left, const Keyframe& right, float (&coefficients)[4]);

// Two cubics split at one time; the scalar is folded in. Segment 0 serves t <= split.
struct TwoSegmentCubic
{
    float segment0[4] = {};
    float segment1[4] = {};
    float split = 1.0f;

    // False when the curve does not qualify (more than 3 keys, weighted keys, end keys not within
    // 1e-4 of 0 and 1); the form is then left as it was.
    bool Build(const AnimationCurve& curve, float scalar);
    float Evaluate(float t) const;
};

// A two-segment cubic integrated once or twice: the segments' coefficients are those of the
// integral polynomials, and the integral values at the split continue segment 1.
struct IntegratedTwoSegmentCubic
{
    float segment0[4] = {};
    float segment1[4] = {};
    float split = 1.0f;
    float integralAtSplit = 0.0f;
    float doubleIntegralAtSplit = 0.0f;
    bool twice = false;

    static IntegratedTwoSegmentCubic Integrate(const TwoSegmentCubic& cubic);
    static IntegratedTwoSegmentCubic DoubleIntegrate(const TwoSegmentCubic& cubic);
    float Evaluate(float t) const;
};

// The copy handed to kernels: the maximum curve, then the minimum curve (the maximum again unless
// the mode is TwoCurves).
struct MinMaxCubicPair
{
    TwoSegmentCubic maxCurve;
    TwoSegmentCubic minCurve;
};

// Why a curve does not fit a PiecewiseCubicCurve (0 when it does).
enum PiecewiseCubicFit : int32_t
{
    kPiecewiseFits = 0,
    kPiecewiseRepeatsBefore = 1,
    kPiecewiseRepeatsAfter = 2,
    kPiecewiseTooManySegments = 3,
};
int32_t FitsPiecewiseCubic(const AnimationCurve& curve);

// The general form of up to 8 cubic segments over [0, 1.01], for bounds and integration queries.
struct PiecewiseCubicCurve
{
    static constexpr int kMaxSegments = 8;

    float coefficients[kMaxSegments][4] = {};
    float integralAtStart[kMaxSegments] = {};
    float doubleIntegralAtStart[kMaxSegments] = {};
    float segmentEnd[kMaxSegments] = {};
    int32_t segmentCount = 0;

    // False (nothing built) when FitsPiecewiseCubic rejects the curve.
    bool Build(const AnimationCurve& curve, float scalar);
    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEnd[i - 1]; }
    // Turns the coefficients into those of the (double) integral and fills the values at the
    // segment starts. Call on a copy of the plain form.
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
};

// Widens range to every value the curve takes between its first and last key (unchanged for a
// key-less curve).
std::pair<float, float> CurveValueRange(const AnimationCurve& curve, std::pair<float, float> range);

// A curve block: the keys and, behind them, their optimized form.
struct MinMaxCurveBlock
{
    explicit MinMaxCurveBlock(MemLabelId label) : curve(label) {}
    AnimationCurve curve;
    TwoSegmentCubic cubic;
};

class MinMaxCurve
{
public:
    static constexpr uint8_t kOptimizedValid = 1;

    explicit MinMaxCurve(MemLabelId label = kMemParticles);
    ~MinMaxCurve();
    MinMaxCurve(const MinMaxCurve& other);
    MinMaxCurve& operator=(const MinMaxCurve& other);

    void Reset(MinMaxCurveMode mode, float value);
    // Rebuilds the optimized forms of the mode's curves; false for the constant modes and when a
    // curve does not qualify. Stores the result in the optimized flag.
    bool UpdateOptimizedCurves();
    bool IsOptimized() const { return (m_Flags & kOptimizedValid) != 0; }

    float Evaluate(float t, float r) const;
    void EvaluateFour(const float (&t)[4], const float (&r)[4], float (&out)[4]) const;

    MinMaxCurveMode GetMode() const { return MinMaxCurveMode(m_Mode); }
    // The curves the new mode uses are allocated (flat lines); the optimized flag is refreshed.
    void SetMode(MinMaxCurveMode mode);
    float GetScalar() const { return m_Scalar; }
    float GetMinScalar() const { return m_MinScalar; }
    // Raw writes: the caller refreshes the optimized flag (UpdateOptimizedCurves) afterwards.
    void SetScalar(float value) { m_Scalar = value; }
    void SetMinScalar(float value) { m_MinScalar = value; }
    // Frees the curve blocks (a constant mode's curves are not needed again).
    void ReleaseCurves();
    bool IsConstantMode() const { return m_Mode == kMinMaxCurveScalar || m_Mode == kMinMaxCurveTwoScalars; }

    const AnimationCurve* GetMaxCurve() const { return m_MaxCurve != nullptr ? &m_MaxCurve->curve : nullptr; }
    const AnimationCurve* GetMinCurve() const { return m_MinCurve != nullptr ? &m_MinCurve->curve : nullptr; }
    // Allocated on first use; after changing keys call UpdateOptimizedCurves.
    AnimationCurve& GetWritableMaxCurve();
    AnimationCurve& GetWritableMinCurve();
    MemLabelId GetMemoryLabel() const { return m_Label; }

    MinMaxCubicPair GetCubicPair() const;
    // Every curve the mode uses fits a PiecewiseCubicCurve (the constant modes always do).
    bool FitsPiecewise() const;

    // Range of the first and second integral over t in [0, 1] (displacement bounds).
    std::pair<float, float> FindMinMaxIntegrated() const;
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    MinMaxCurveBlock* EnsureBlock(MinMaxCurveBlock*& block);
    void FreeBlocks();
    float EvaluateCurve(const MinMaxCurveBlock* block, float t) const;

    MemLabelId m_Label;
    uint16_t m_Mode;
    uint8_t m_Flags;
    float m_MinScalar;
    float m_Scalar;
    MinMaxCurveBlock* m_MinCurve;
    MinMaxCurveBlock* m_MaxCurve;
};

// The smallest and largest value a curve can give over its whole range (scalars applied; a curve
// mode without keys gives 0).
std::pair<float, float> MinMaxCurveValueRange(const MinMaxCurve& curve);

// Scalar and minimum scalar clamped to [lo, hi], the optimized form rebuilt; returns its result.
bool ClampMinMaxCurveScalars(MinMaxCurve& curve, float lo, float hi);
inline bool ClampScalarsNonNegative(MinMaxCurve& curve) { return ClampMinMaxCurveScalars(curve, 0.0f, 3.402823466e+38f); }
inline bool ClampScalars01(MinMaxCurve& curve) { return ClampMinMaxCurveScalars(curve, 0.0f, 1.0f); }
inline bool ClampScalarsSymmetric(MinMaxCurve& curve) { return ClampMinMaxCurveScalars(curve, -100000.0f, 100000.0f); }
inline bool ClampScalarsAngle(MinMaxCurve& curve) { return ClampMinMaxCurveScalars(curve, -1745.3292f, 1745.3292f); }

// An AnimationCurve in its stored layout ("m_Curve" keys, wrap modes, rotation order).
struct StoredAnimationCurve
{
    AnimationCurve& curve;
    static const char* GetTypeString() { return "AnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        dynamic_array<Keyframe> keys(kMemTempAlloc);
        int32_t pre = WrapModeToCurveWrapMode(curve.GetPreWrapMode());
        int32_t post = WrapModeToCurveWrapMode(curve.GetPostWrapMode());
        int32_t order = curve.GetRotationOrder();
        if constexpr (!TransferFunction::kIsReading)
            keys.assign(curve.GetKeys().begin(), curve.GetKeys().end());
        const bool hasKeys = TransferArray(transfer, keys, "m_Curve", 7 * sizeof(float));
        transfer.Transfer(pre, "m_PreInfinity");
        transfer.Transfer(post, "m_PostInfinity");
        transfer.Transfer(order, "m_RotationOrder");
        if constexpr (TransferFunction::kIsReading)
        {
            if (hasKeys)
                curve.Assign(keys.begin(), keys.end());
            curve.SetPreWrapMode(CurveWrapModeToWrapMode(pre));
            curve.SetPostWrapMode(CurveWrapModeToWrapMode(post));
            curve.SetRotationOrder(order);
        }
    }
};

template<class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    uint16_t mode = m_Mode;
    transfer.Transfer(mode, "minMaxState");
    transfer.Align();
    transfer.Transfer(m_Scalar, "scalar");
    transfer.Transfer(m_MinScalar, "minScalar");
    if constexpr (TransferFunction::kIsReading)
    {
        if (mode > kMinMaxCurveTwoScalars)
        {
            ErrorString(FormatString("A MinMaxCurve was stored with the unknown mode %d; it is read as a constant.", int(mode)).c_str());
            mode = kMinMaxCurveScalar;
        }
        m_Mode = mode;
    }

    const bool usesMax = m_Mode == kMinMaxCurveCurve || m_Mode == kMinMaxCurveTwoCurves;
    const bool usesMin = m_Mode == kMinMaxCurveTwoCurves;
    if constexpr (TransferFunction::kIsRemapping)
    {
        if (usesMax)
            EnsureBlock(m_MaxCurve);
        if (usesMin)
            EnsureBlock(m_MinCurve);
    }
    else
    {
        // Curves the mode does not use go through a key-less stand-in: written empty, read and dropped
        // (old data still needs their first keys below).
        AnimationCurve unusedMax(kMemTempAlloc), unusedMin(kMemTempAlloc);
        StoredAnimationCurve maxCurve{usesMax ? EnsureBlock(m_MaxCurve)->curve : unusedMax};
        StoredAnimationCurve minCurve{usesMin ? EnsureBlock(m_MinCurve)->curve : unusedMin};
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        if constexpr (TransferFunction::kIsReading)
        {
            // Old data kept the two constants as the first keys of curves scaled by the scalar.
            if (transfer.IsVersionSmallerOrEqual(1) && m_Mode == kMinMaxCurveTwoScalars)
            {
                const float storedScalar = m_Scalar;
                m_MinScalar = unusedMin.GetKeyCount() > 0 ? unusedMin.GetKey(0).value * storedScalar : 0.0f;
                m_Scalar = unusedMax.GetKeyCount() > 0 ? unusedMax.GetKey(0).value * storedScalar : 0.0f;
            }
        }
    }
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsRemapping)
        UpdateOptimizedCurves();
}
