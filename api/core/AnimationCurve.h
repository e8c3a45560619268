// RederEngine.Keyframe and RederEngine.AnimationCurve as the engine exchanges them: a keyframe is
// byte for byte the native one; a curve owns one native curve whose address is its first field
// and which it frees when collected.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
struct Keyframe
{
    Keyframe() = default;
    // Both weights and the weighted mode 0.
    Keyframe(float keyTime, float keyValue) : Keyframe(keyTime, keyValue, 0.0f, 0.0f) {}
    Keyframe(float keyTime, float keyValue, float inTangent, float outTangent)
        : time(keyTime), value(keyValue), inSlope(inTangent), outSlope(outTangent), weightedMode(0), inWeight(0.0f), outWeight(0.0f)
    {
    }

    // The managed constructors and accessors, for scripts that reach the key by member name.
    void ctor(float keyTime, float keyValue) { *this = Keyframe(keyTime, keyValue); }
    void ctor(float keyTime, float keyValue, float inTangent, float outTangent) { *this = Keyframe(keyTime, keyValue, inTangent, outTangent); }
    void set_time(float keyTime) { time = keyTime; }
    float get_value() const { return value; }
    void set_value(float keyValue) { value = keyValue; }

    float time;
    float value;
    float inSlope;
    float outSlope;
    int32_t weightedMode;
    float inWeight;
    float outWeight;
};
static_assert(sizeof(Keyframe) == 28, "the native keyframe's layout");
} // namespace RederEngine
REDER_VALUE_TYPE(RederEngine::Keyframe);

namespace RederEngine
{
// Before the first and after the last key.
enum class WrapMode : int32_t
{
    Once = 1,
    Loop = 2,
    PingPong = 4,
    Default = 0,
    ClampForever = 8,
    Clamp = 1,
};

class AnimationCurve final : public System::Object
{
    REDER_CLASS(AnimationCurve, System::Object);

    void ctor(Ref<System::Array<Keyframe>> keys);
    void ctor();
    // Frees the native curve, a zero handle included (the engine ignores it).
    void Finalize() override;

    // These raise System.ArgumentNullException for "_reder_self" on a zero handle.
    float Evaluate(float time);
    Ref<System::Array<Keyframe>> GetKeys();
    Ref<System::Array<Keyframe>> get_keys() { return GetKeys(); }
    void SetKeys(Ref<System::Array<Keyframe>> keys);
    void set_keys(Ref<System::Array<Keyframe>> keys) { SetKeys(keys); }
    // The new key's index.
    int32_t AddKey(float time, float value);
    // -1 when a key at that time exists.
    int32_t AddKey(Keyframe key);
    // The key by address, as the internal call takes it.
    int32_t AddKey_Internal(Keyframe key);
    int32_t get_length();
    WrapMode get_preWrapMode();
    void set_preWrapMode(WrapMode mode);
    WrapMode get_postWrapMode();
    void set_postWrapMode(WrapMode mode);
    bool Internal_Equals(void* other);

    // A straight line between the two points; one key when the times are equal.
    static Ref<AnimationCurve> Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The same keys with flat tangents.
    static Ref<AnimationCurve> EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Curves of equal keys are equal; the hash is the handle's, so equal curves may hash apart.
    bool Equals(System::Object* other) override;
    bool Equals(Ref<AnimationCurve> other);
    int32_t GetHashCode() override;

    void* m_Ptr;
};
} // namespace RederEngine
REDER_ENUM(RederEngine::WrapMode);
