// Tangent smoothing, linear tangents and the resampling of weighted segments.
#include <algorithm>
#include <cmath>
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/math/FloatMath.h"

namespace
{
const float kShortestSmoothedSegment = 0.00001f;

// Slope of the segment from a to b, or 0 when it is too short to give a meaningful one.
template<class T>
T SegmentSlope(const KeyframeTpl<T>& a, const KeyframeTpl<T>& b)
{
    float dt = b.time - a.time;
    if (!(std::fabs(dt) > kShortestSmoothedSegment))
        return CurveFill<T>(0.0f);
    return (b.value - a.value) / dt;
}

// An end key takes the chord of its one segment however short; two keys at one time give 0
// rather than an infinite slope.
template<class T>
T EndSegmentSlope(const KeyframeTpl<T>& a, const KeyframeTpl<T>& b)
{
    float dt = b.time - a.time;
    if (dt == 0.0f)
        return CurveFill<T>(0.0f);
    return (b.value - a.value) / dt;
}

// Joins the end of out with key by their chord: out's last out slope and key's in slope.
template<class T>
void AppendWithChord(dynamic_array<KeyframeTpl<T>>& out, KeyframeTpl<T> key)
{
    KeyframeTpl<T>& previous = out.back();
    float dt = key.time - previous.time;
    T chord = dt > 0.0f ? (key.value - previous.value) / dt : CurveFill<T>(0.0f);
    previous.outSlope = chord;
    key.inSlope = chord;
    out.push_back(key);
}
} // namespace

template<class T>
void AnimationCurveTpl<T>::SmoothKeyTangents(int index, float bias)
{
    const int n = GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;

    Keyframe& key = m_Curve[index];
    T slope;
    if (index == 0)
    {
        slope = EndSegmentSlope(m_Curve[0], m_Curve[1]);
        key.outWeight = CurveFill<T>(kDefaultKeyWeight);
    }
    else if (index == n - 1)
    {
        slope = EndSegmentSlope(m_Curve[index - 1], m_Curve[index]);
        key.inWeight = CurveFill<T>(kDefaultKeyWeight);
    }
    else
    {
        T s1 = SegmentSlope(m_Curve[index - 1], m_Curve[index]);
        T s2 = SegmentSlope(m_Curve[index], m_Curve[index + 1]);
        slope = (1.0f + bias) * 0.5f * s1 + (1.0f - bias) * 0.5f * s2;
        key.inWeight = CurveFill<T>(kDefaultKeyWeight);
        key.outWeight = CurveFill<T>(kDefaultKeyWeight);
    }
    key.inSlope = slope;
    key.outSlope = slope;
    InvalidateCache();
}

template<class T>
int AnimationCurveTpl<T>::AddKeySmooth(float time, const T& value)
{
    int index = AddKey(Keyframe(time, value));
    if (index < 0)
        return index;
    if (index > 0)
        SmoothKeyTangents(index - 1, 0.0f);
    SmoothKeyTangents(index, 0.0f);
    if (index + 1 < GetKeyCount())
        SmoothKeyTangents(index + 1, 0.0f);
    return index;
}

template<class T>
void AnimationCurveTpl<T>::SetLinearTangents()
{
    for (int j = 0; j + 1 < GetKeyCount(); ++j)
    {
        Keyframe& left = m_Curve[j];
        Keyframe& right = m_Curve[j + 1];
        T slope = (left.value - right.value) / (left.time - right.time);
        left.outSlope = slope;
        right.inSlope = slope;
    }
}

template<class T>
bool AnimationCurveTpl<T>::HasWeightedKeys() const
{
    if (GetKeyCount() < 2)
        return false;
    for (const Keyframe& key : m_Curve)
        if (key.weightedMode != kWeightedNone)
            return true;
    return false;
}

template<class T>
bool AnimationCurveTpl<T>::CanResampleWeightedSegments(float sampleRate) const
{
    if (!std::isfinite(sampleRate))
        return false;
    // Counts the keys the resample appends, walking the segments as it does.
    int64_t keys = 0;
    bool foundWeighted = false;
    for (int k = 0; k + 1 < GetKeyCount(); ++k)
    {
        if (!IsWeightedSegment(k, k + 1))
        {
            keys += foundWeighted ? 1 : 0;
            continue;
        }
        if (!foundWeighted)
            keys += k + 1;
        foundWeighted = true;
        int64_t first = FloorToIntSaturated(m_Curve[k].time * sampleRate + 0.5f);
        int64_t last = FloorToIntSaturated(m_Curve[k + 1].time * sampleRate + 0.5f);
        keys += std::max<int64_t>(last - first - 1, 0) + 1;
        if (keys > kMaxResampledKeys)
            return false;
    }
    return keys <= kMaxResampledKeys;
}

template<class T>
bool AnimationCurveTpl<T>::ResampleWeightedSegments(AnimationCurveTpl& out, float sampleRate) const
{
    out.m_Curve.clear();
    if (!CanResampleWeightedSegments(sampleRate))
        return false;
    bool foundWeighted = false;
    for (int k = 0; k + 1 < GetKeyCount(); ++k)
    {
        const Keyframe& left = m_Curve[k];
        const Keyframe& right = m_Curve[k + 1];
        if (!IsWeightedSegment(k, k + 1))
        {
            if (foundWeighted)
                out.m_Curve.push_back(right);
            continue;
        }

        if (!foundWeighted)
        {
            foundWeighted = true;
            out.m_Curve.assign(m_Curve.begin(), m_Curve.begin() + k);
            Keyframe start(left.time, left.value);
            start.inSlope = left.inSlope;
            out.m_Curve.push_back(start);
        }

        // Samples strictly between the segment's ends, at multiples of 1 / sampleRate.
        int64_t first = FloorToIntSaturated(left.time * sampleRate + 0.5f);
        int64_t last = FloorToIntSaturated(right.time * sampleRate + 0.5f);
        for (int64_t j = first + 1; j < last; ++j)
        {
            float time = static_cast<float>(j) / sampleRate;
            AppendWithChord(out.m_Curve, Keyframe(time, Evaluate(time)));
        }
        Keyframe end(right.time, right.value);
        end.outSlope = right.outSlope;
        AppendWithChord(out.m_Curve, end);
    }
    out.InvalidateCache();
    return foundWeighted;
}

#define REDER_INSTANTIATE_CURVE_TANGENTS(T)                                                              \
    template void AnimationCurveTpl<T>::SmoothKeyTangents(int, float);                                   \
    template int AnimationCurveTpl<T>::AddKeySmooth(float, const T&);                                    \
    template void AnimationCurveTpl<T>::SetLinearTangents();                                              \
    template bool AnimationCurveTpl<T>::HasWeightedKeys() const;                                          \
    template bool AnimationCurveTpl<T>::CanResampleWeightedSegments(float) const;                         \
    template bool AnimationCurveTpl<T>::ResampleWeightedSegments(AnimationCurveTpl<T>&, float) const;

REDER_INSTANTIATE_CURVE_TANGENTS(float)
REDER_INSTANTIATE_CURVE_TANGENTS(Vector3f)
REDER_INSTANTIATE_CURVE_TANGENTS(Quaternionf)
