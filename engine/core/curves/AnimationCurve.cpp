#include "engine/core/curves/AnimationCurve.h"
#include <algorithm>
#include <cmath>
#include "engine/core/curves/CurveValue.h"
#include "engine/core/math/FloatMath.h"

int32_t WrapModeToCurveWrapMode(int32_t publicMode)
{
    switch (publicMode)
    {
        case 0: return kCurveWrapDefault;
        case 1: return kCurveWrapClamp;
        case 2: return kCurveWrapRepeat;
        case 3: return kCurveWrapClamp;
        case 4: return kCurveWrapPingPong;
        default: return kCurveWrapClamp;
    }
}

int32_t CurveWrapModeToWrapMode(int32_t curveMode)
{
    switch (curveMode)
    {
        case kCurveWrapPingPong: return 4;
        case kCurveWrapRepeat: return 2;
        case kCurveWrapClamp: return 8;
        case kCurveWrapDefault: return 0;
        default: return 8;
    }
}

namespace
{
float CubeRoot(float v)
{
    float logarithm = std::log(std::fabs(v));
    float root = static_cast<float>(std::exp(static_cast<double>(logarithm) / 3.0));
    return v < 0.0f ? -root : root;
}

bool InUnitRange(float u) { return u >= 0.0f && u <= 1.0f; }

// The Bézier parameter u whose time x(u) = a3·u³ + a2·u² + a1·u equals s.
float SolveBezierParameter(float s, float w0, float w1)
{
    float a1 = 3.0f * w0;
    float a2 = 3.0f * (1.0f - w1) - 6.0f * w0;
    float a3 = 3.0f * w0 - 3.0f * (1.0f - w1) + 1.0f;
    float fallback = s < 0.5f ? 0.0f : 1.0f;

    if (std::fabs(a3) > 0.001f)
    {
        // Cardano on the depressed cubic.
        float f = -a2 / (3.0f * a3);
        float q = f * f * f + (a1 * a2 + 3.0f * a3 * s) / (6.0f * a3 * a3);
        float p = a1 / (3.0f * a3) - f * f;
        float discriminant = q * q + p * p * p;
        if (discriminant >= 0.0f)
        {
            float root = std::sqrt(discriminant);
            float u = f + CubeRoot(q + root) + CubeRoot(q - root);
            return InUnitRange(u) ? u : fallback;
        }
        float theta = std::atan2(std::sqrt(-discriminant), q);
        float r = CubeRoot(std::sqrt(q * q - discriminant));
        const float candidates[3] = {f + 2.0f * r * std::cos(theta / 3.0f), f + 2.0f * r * std::cos(theta / 3.0f + 2.0943952f),
                                     f + 2.0f * r * std::cos(theta / 3.0f - 2.0943952f)};
        for (float u : candidates)
            if (InUnitRange(u))
                return u;
        return fallback;
    }
    if (std::fabs(a2) > 0.001f)
    {
        float root = std::sqrt(a1 * a1 + 4.0f * a2 * s);
        float u = (-a1 - root) / (2.0f * a2);
        if (InUnitRange(u))
            return u;
        u = (root - a1) / (2.0f * a2);
        return InUnitRange(u) ? u : fallback;
    }
    if (std::fabs(a1) > 0.001f)
        return s / a1;
    return 0.0f;
}

float HermiteComponent(float t, float t0, float v0, float outSlope, float t1, float v1, float inSlope)
{
    float dx = t1 - t0;
    float s = 0.0f, m0 = 0.0f, m1 = 0.0f;
    if (dx != 0.0f)
    {
        s = (t - t0) / dx;
        m0 = dx * outSlope;
        m1 = dx * inSlope;
    }
    float s2 = s * s;
    float s3 = s2 * s;
    return v1 * (3.0f * s2 - 2.0f * s3) + (m1 * (s3 - s2) + (m0 * (s3 - 2.0f * s2 + s) + v0 * (2.0f * s3 - 3.0f * s2 + 1.0f)));
}

float WeightedComponent(float t, float t0, float y0, float outSlope, float w0, float t1, float y1, float inSlope, float w1)
{
    float dx = t1 - t0;
    if (dx == 0.0f)
        return y0;
    float s = (t - t0) / dx;
    float m0 = dx * outSlope;
    float m1 = dx * inSlope;
    float u = SolveBezierParameter(s, w0, w1);
    float v = 1.0f - u;
    return u * u * u * y1 + (y1 - m1 * w1) * 3.0f * u * u * v + v * v * v * y0 + (m0 * w0 + y0) * 3.0f * u * v * v;
}

// Which components of a segment are stepped: +infinity on the left key's out slope or the
// right key's in slope.
template<class T>
void SteppedComponents(const T& outSlope, const T& inSlope, bool (&stepped)[kCurveComponents<T>])
{
    bool any = false;
    for (int i = 0; i < kCurveComponents<T>; ++i)
    {
        stepped[i] = IsPlusInfinity(CurveComponent(outSlope, i)) || IsPlusInfinity(CurveComponent(inSlope, i));
        any = any || stepped[i];
    }
    if (kCurveStepsWhole<T>)
        for (bool& s : stepped)
            s = any;
}

template<class T>
T InterpolateKeys(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float t)
{
    bool stepped[kCurveComponents<T>];
    SteppedComponents(k0.outSlope, k1.inSlope, stepped);
    bool weighted = (k0.weightedMode & kWeightedOut) != 0 || (k1.weightedMode & kWeightedIn) != 0;

    T result = k0.value;
    for (int i = 0; i < kCurveComponents<T>; ++i)
    {
        if (stepped[i])
            continue;
        float v0 = CurveComponent(k0.value, i);
        float v1 = CurveComponent(k1.value, i);
        float out0 = CurveComponent(k0.outSlope, i);
        float in1 = CurveComponent(k1.inSlope, i);
        if (weighted)
        {
            float w0 = (k0.weightedMode & kWeightedOut) ? CurveComponent(k0.outWeight, i) : kDefaultKeyWeight;
            float w1 = (k1.weightedMode & kWeightedIn) ? CurveComponent(k1.inWeight, i) : kDefaultKeyWeight;
            CurveComponent(result, i) = WeightedComponent(t, k0.time, v0, out0, w0, k1.time, v1, in1, w1);
        }
        else
        {
            CurveComponent(result, i) = HermiteComponent(t, k0.time, v0, out0, k1.time, v1, in1);
        }
    }
    return result;
}

template<class T>
T EvaluateCache(const typename AnimationCurveTpl<T>::Cache& cache, float t)
{
    float u = t - cache.time;
    return cache.d + (cache.c + (cache.b + cache.a * u) * u) * u;
}

template<class T>
bool HasFiniteValue(const T& value)
{
    for (int i = 0; i < kCurveComponents<T>; ++i)
        if (!IsFinite(CurveComponent(value, i)))
            return false;
    return true;
}

template<class T>
bool ComponentsEqual(const T& a, const T& b)
{
    for (int i = 0; i < kCurveComponents<T>; ++i)
        if (!(CurveComponent(a, i) == CurveComponent(b, i)))
            return false;
    return true;
}
} // namespace

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl(MemLabelId label) : m_Curve(label)
{
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template<class T>
void AnimationCurveTpl<T>::FindSegment(float time, int hint, int& lhs, int& rhs) const
{
    const int n = GetKeyCount();
    if (hint >= 0 && hint < n)
    {
        if (time > m_Curve[hint].time)
        {
            for (int i = 0; i < 3; ++i)
                if (hint + i + 1 < n && time < m_Curve[hint + i + 1].time)
                {
                    lhs = hint + i;
                    rhs = std::min(hint + i + 1, n - 1);
                    return;
                }
        }
        else
        {
            for (int i = 0; i < 3; ++i)
                if (hint - i >= 0 && time >= m_Curve[hint - i].time)
                {
                    lhs = hint - i;
                    rhs = std::min(hint - i + 1, n - 1);
                    return;
                }
        }
    }
    const Keyframe* first = m_Curve.begin();
    const Keyframe* found = std::upper_bound(first, m_Curve.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    int p = static_cast<int>(found - first);
    // A time below the first key (rounding of the wrapped time) uses the first key.
    lhs = std::max(p - 1, 0);
    rhs = std::min(p, n - 1);
}

template<class T>
bool AnimationCurveTpl<T>::IsWeightedSegment(int lhs, int rhs) const
{
    return (m_Curve[lhs].weightedMode & kWeightedOut) != 0 || (m_Curve[rhs].weightedMode & kWeightedIn) != 0;
}

template<class T>
void AnimationCurveTpl<T>::FillCache(Cache& cache, int lhs, int rhs, float offset) const
{
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    cache.index = lhs;
    cache.time = left.time + offset;
    cache.timeEnd = right.time + offset;

    float dx = right.time - left.time;
    if (dx < 0.0001f)
        dx = 0.0001f;
    float length = 1.0f / (dx * dx);

    bool stepped[kCurveComponents<T>];
    SteppedComponents(left.outSlope, right.inSlope, stepped);
    cache.d = left.value;
    for (int i = 0; i < kCurveComponents<T>; ++i)
    {
        float& a = CurveComponent(cache.a, i);
        float& b = CurveComponent(cache.b, i);
        float& c = CurveComponent(cache.c, i);
        if (stepped[i])
        {
            a = b = c = 0.0f;
            continue;
        }
        float m1 = CurveComponent(left.outSlope, i);
        float m2 = CurveComponent(right.inSlope, i);
        float dv = CurveComponent(right.value, i) - CurveComponent(left.value, i);
        a = length * (m1 * dx + dx * m2 - dv - dv) / dx;
        b = length * (dv + 2.0f * dv - m1 * dx - m1 * dx - dx * m2);
        c = m1;
    }
}

template<class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, float begin, float end, const T& value) const
{
    cache.time = begin;
    cache.timeEnd = end;
    cache.a = cache.b = cache.c = CurveFill<T>(0.0f);
    cache.d = value;
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float t, Cache* callerCache) const
{
    Cache& cache = callerCache != nullptr ? *callerCache : m_Cache;
    const int n = GetKeyCount();
    if (n == 1)
        return m_Curve[0].value;
    if (cache.time <= t && t < cache.timeEnd)
        return EvaluateCache<T>(cache, t);
    if (n == 0)
        return CurveFill<T>(0.0f);

    const float begin = m_Curve[0].time;
    const float end = m_Curve[n - 1].time;
    if (!IsFinite(begin) || !IsFinite(end))
        return CurveFill<T>(0.0f);

    // The time wrapped into the key range; a range of zero length wraps to its start.
    const float range = end - begin;
    float f = range > 0.0f ? begin + ((t - begin) - range * std::floor((t - begin) / range)) : begin;
    float offset = 0.0f;
    if (t >= end)
    {
        if (m_PostInfinity == kCurveWrapRepeat)
        {
            f = Clamp(f, begin, end);
            offset = t - f;
        }
        else if (m_PostInfinity == kCurveWrapClamp)
        {
            SetConstantCache(cache, end, kInfinity, m_Curve[n - 1].value);
            return m_Curve[n - 1].value;
        }
        else
        {
            return EvaluateWithoutCache(t);
        }
    }
    else if (t < begin)
    {
        if (m_PreInfinity == kCurveWrapRepeat)
        {
            offset = t - f;
        }
        else if (m_PreInfinity == kCurveWrapClamp)
        {
            SetConstantCache(cache, t - 1000.0f, begin, m_Curve[0].value);
            return m_Curve[0].value;
        }
        else
        {
            return EvaluateWithoutCache(t);
        }
    }
    else
    {
        f = t;
    }

    int lhs, rhs;
    FindSegment(f, cache.index, lhs, rhs);
    if (IsWeightedSegment(lhs, rhs))
        return EvaluateWithoutCache(t);
    FillCache(cache, lhs, rhs, offset);
    return EvaluateCache<T>(cache, t);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t, Cache* callerCache) const
{
    Cache& cache = callerCache != nullptr ? *callerCache : m_ClampCache;
    const int n = GetKeyCount();
    if (n == 0)
        return CurveFill<T>(0.0f);
    if (n == 1)
        return m_Curve[0].value;
    if (cache.time <= t && t < cache.timeEnd)
        return EvaluateCache<T>(cache, t);

    const float begin = m_Curve[0].time;
    const float end = m_Curve[n - 1].time;
    if (t > end)
    {
        SetConstantCache(cache, end, kInfinity, m_Curve[n - 1].value);
        return m_Curve[n - 1].value;
    }
    if (t < begin)
    {
        SetConstantCache(cache, t - 1000.0f, begin, m_Curve[0].value);
        return m_Curve[0].value;
    }

    int lhs, rhs;
    FindSegment(t, cache.index, lhs, rhs);
    if (IsWeightedSegment(lhs, rhs))
        return EvaluateWithoutCache(t);
    FillCache(cache, lhs, rhs, 0.0f);
    return EvaluateCache<T>(cache, t);
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    const float begin = m_Curve[0].time;
    const float end = m_Curve[GetKeyCount() - 1].time;
    const float d = t - begin;
    const float range = end - begin;

    int32_t mode;
    if (t < begin)
        mode = m_PreInfinity;
    else if (t > end)
        mode = m_PostInfinity;
    else
        return t;

    if (mode == kCurveWrapClamp || !(range > 0.0f))
        return t < begin ? begin : end;
    if (mode == kCurveWrapPingPong)
    {
        float e = d - 2.0f * range * std::floor(d / (2.0f * range)) - range;
        return begin + (range - std::fabs(e));
    }
    return begin + (d - range * std::floor(d / range));
}

template<class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    const int n = GetKeyCount();
    if (n == 1)
        return m_Curve[0].value;
    if (n == 0 || !IsFinite(m_Curve[0].time) || !IsFinite(m_Curve[n - 1].time))
        return CurveFill<T>(0.0f);

    float wrapped = WrapTime(t);
    int lhs, rhs;
    FindSegment(wrapped, m_Cache.index, lhs, rhs);
    return InterpolateKeys(m_Curve[lhs], m_Curve[rhs], wrapped);
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    Keyframe* found = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    // Equal time, or a time that does not compare (NaN), is refused.
    if (found != m_Curve.end() && !(found->time > key.time))
        return -1;
    int index = static_cast<int>(found - m_Curve.begin());
    m_Curve.insert(found, key);
    return index;
}

template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* begin, const Keyframe* end)
{
    m_Curve.assign(begin, end);
    StripInvalidKeys();
    std::sort(m_Curve.begin(), m_Curve.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::StripInvalidKeys()
{
    Keyframe* kept = std::remove_if(m_Curve.begin(), m_Curve.end(),
                                    [](const Keyframe& k) { return !IsFinite(k.time) || !HasFiniteValue(k.value); });
    m_Curve.erase(kept, m_Curve.end());
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    first = Clamp(first, 0, GetKeyCount());
    last = Clamp(last, first, GetKeyCount());
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        key.inSlope = key.inSlope / factor;
        key.outSlope = key.outSlope / factor;
    }
    InvalidateCache();
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template<class T>
void AnimationCurveTpl<T>::SetPreWrapMode(int32_t publicMode)
{
    m_PreInfinity = WrapModeToCurveWrapMode(publicMode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostWrapMode(int32_t publicMode)
{
    m_PostInfinity = WrapModeToCurveWrapMode(publicMode);
    InvalidateCache();
}

template<class T>
bool AnimationCurveTpl<T>::operator==(const AnimationCurveTpl& other) const
{
    if (GetKeyCount() != other.GetKeyCount() || m_PreInfinity != other.m_PreInfinity || m_PostInfinity != other.m_PostInfinity ||
        m_RotationOrder != other.m_RotationOrder)
        return false;
    for (int i = 0; i < GetKeyCount(); ++i)
    {
        const Keyframe& a = m_Curve[i];
        const Keyframe& b = other.m_Curve[i];
        if (!(a.time == b.time) || a.weightedMode != b.weightedMode || !ComponentsEqual(a.value, b.value) ||
            !ComponentsEqual(a.inSlope, b.inSlope) || !ComponentsEqual(a.outSlope, b.outSlope) ||
            !ComponentsEqual(a.inWeight, b.inWeight) || !ComponentsEqual(a.outWeight, b.outWeight))
            return false;
    }
    return true;
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
