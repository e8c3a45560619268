// Keyframed functions of time: sorted keys with values and tangents, cubic Hermite segments,
// weighted (Bézier) and stepped segments, and wrap modes before the first and after the last key.
// Evaluation is the hot path, so each curve caches the polynomial of the segment it last used.
// One template serves float, Vector3f and Quaternionf values.
#pragma once
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/memory/MemLabel.h"

// A value of T with every component set to v.
template<class T>
T CurveFill(float v);
template<>
inline float CurveFill<float>(float v) { return v; }
template<>
inline Vector3f CurveFill<Vector3f>(float v) { return Vector3f(v, v, v); }
template<>
inline Quaternionf CurveFill<Quaternionf>(float v) { return Quaternionf(v, v, v, v); }

// Bits of Keyframe::weightedMode.
enum KeyWeightedMode : int32_t
{
    kWeightedNone = 0,
    kWeightedIn = 1,  // inWeight is used
    kWeightedOut = 2, // outWeight is used
    kWeightedBoth = 3,
};

inline constexpr float kDefaultKeyWeight = 1.0f / 3.0f;
// The most keys a resampled curve may have: an hour of 60 samples per second several times over.
inline constexpr int64_t kMaxResampledKeys = int64_t(1) << 20;

template<class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value = CurveFill<T>(0.0f);
    T inSlope = CurveFill<T>(0.0f);   // +infinity makes the segment ending here stepped
    T outSlope = CurveFill<T>(0.0f);  // +infinity makes the segment starting here stepped
    int32_t weightedMode = kWeightedNone;
    T inWeight = CurveFill<T>(kDefaultKeyWeight);
    T outWeight = CurveFill<T>(kDefaultKeyWeight);

    KeyframeTpl() = default;
    KeyframeTpl(float time_, const T& value_) : time(time_), value(value_) {}

    static const char* GetTypeString() { return "Keyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Vector and quaternion nodes of a type tree carry 0x200000.
        constexpr uint32_t flags = std::is_same_v<T, float> ? 0u : 0x200000u;
        // JSON carries no versions.
        if constexpr (requires { transfer.SetVersion(3); })
            transfer.SetVersion(3);
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value", flags);
        transfer.Transfer(inSlope, "inSlope", flags);
        transfer.Transfer(outSlope, "outSlope", flags);
        transfer.Transfer(weightedMode, "weightedMode");
        transfer.Transfer(inWeight, "inWeight", flags);
        transfer.Transfer(outWeight, "outWeight", flags);
    }
};

// Wrap modes as curves store them (m_PreInfinity, m_PostInfinity).
enum CurveWrapMode : int32_t
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
    kCurveWrapDefault = 3, // behaves as repeat, always through the uncached path
};

// The scripting layer's WrapMode (0 default, 1 once, 2 loop, 4 ping-pong, 8 clamp-forever) to
// the stored form and back; unknown values map to clamp.
int32_t WrapModeToCurveWrapMode(int32_t publicMode);
int32_t CurveWrapModeToWrapMode(int32_t curveMode);

template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;

    // Within [time, timeEnd) the value is d + u·(c + u·(b + u·a)) with u = t − time.
    struct Cache
    {
        int32_t index = 0; // left key of the cached segment, also the search hint
        float time = kCacheInvalidTime;
        float timeEnd = 0.0f;
        T a = CurveFill<T>(0.0f);
        T b = CurveFill<T>(0.0f);
        T c = CurveFill<T>(0.0f);
        T d = CurveFill<T>(0.0f);

        void Invalidate()
        {
            index = 0;
            time = kCacheInvalidTime;
        }
    };

    explicit AnimationCurveTpl(MemLabelId label = kMemAnimation);

    // Evaluation writes the cache it uses: the curve's own unless the caller passes one, so
    // concurrent evaluation of one curve needs a cache per caller.
    T Evaluate(float time, Cache* cache = nullptr) const;
    // Without wrap modes: the end keys' values hold outside the key range. No keys gives 0.
    T EvaluateClamp(float time, Cache* cache = nullptr) const;
    T EvaluateWithoutCache(float time) const;

    // Index of the inserted key, or -1 (keys unchanged) when a key has the same time.
    int AddKey(const Keyframe& key);
    // Copies the keys, drops those with a non-finite time or value and sorts by time.
    void Assign(const Keyframe* begin, const Keyframe* end);
    void StripInvalidKeys();
    // Erases the keys at positions [first, last).
    void RemoveKeys(int first, int last);
    void ScaleTime(float factor);
    // (first key time, last key time), or (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    // Callers that change keys through this invalidate the caches themselves.
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    void SetPreWrapMode(int32_t publicMode);
    void SetPostWrapMode(int32_t publicMode);
    int32_t GetPreWrapMode() const { return CurveWrapModeToWrapMode(m_PreInfinity); }
    int32_t GetPostWrapMode() const { return CurveWrapModeToWrapMode(m_PostInfinity); }
    int32_t GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int32_t order) { m_RotationOrder = order; }

    void InvalidateCache();

    // Same keys (float comparison, so NaN never equals), wrap modes and rotation order.
    bool operator==(const AnimationCurveTpl& other) const;
    bool operator!=(const AnimationCurveTpl& other) const { return !(*this == other); }

    // Tangent utilities.
    // Sets both slopes of key index from its neighbours; bias 1 takes only the left segment,
    // -1 only the right one. Segments shorter than 1e-5 contribute slope 0.
    void SmoothKeyTangents(int index, float bias);
    // AddKey of (time, value), then smooths the new key and its neighbours.
    int AddKeySmooth(float time, const T& value);
    // Every segment's end slopes become its chord.
    void SetLinearTangents();
    bool HasWeightedKeys() const;
    // Whether ResampleWeightedSegments at sampleRate stays within kMaxResampledKeys: false for a
    // rate that is not finite, or for keys so far apart that sampling them would exhaust memory.
    bool CanResampleWeightedSegments(float sampleRate) const;
    // Replaces each weighted segment by keys sampled at multiples of 1/sampleRate joined by chords,
    // into out. False, with out left empty, when there is no weighted segment or the resample is
    // refused by CanResampleWeightedSegments.
    bool ResampleWeightedSegments(AnimationCurveTpl& out, float sampleRate) const;

    // The cubic of the segment from key lhs to key rhs, x measured from the left key's time plus
    // offset (a stepped component holds the left value); segments shorter than 0.0001 count as
    // that long.
    void FillCache(Cache& cache, int lhs, int rhs, float offset) const;

    static const char* GetTypeString() { return "AnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Curve, "m_Curve");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
        transfer.Transfer(m_RotationOrder, "m_RotationOrder");
        InvalidateCache();
    }

private:
    static constexpr float kCacheInvalidTime = std::numeric_limits<float>::infinity();

    void FindSegment(float time, int hint, int& lhs, int& rhs) const;
    bool IsWeightedSegment(int lhs, int rhs) const;
    void SetConstantCache(Cache& cache, float begin, float end, const T& value) const;
    float WrapTime(float time) const;

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int32_t m_PreInfinity = kCurveWrapClamp;
    int32_t m_PostInfinity = kCurveWrapClamp;
    int32_t m_RotationOrder = 4; // ZXY
};

typedef KeyframeTpl<float> Keyframe;
typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
