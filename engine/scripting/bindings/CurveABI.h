// Internal calls of the wrapper classes RederEngine.AnimationCurve and RederEngine.Gradient (the
// managed object's first field holds the native instance; a null object or address raises
// System.ArgumentNullException for "_reder_self"), of RederEngine.Hash128 and of
// RederEngine.PropertyNameUtils.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
// RederEngine.Keyframe, byte for byte the native keyframe.
struct KeyframeABI
{
    float time;
    float value;
    float inSlope;
    float outSlope;
    int32_t weightedMode;
    float inWeight;
    float outWeight;
};
struct ColorABI
{
    float r, g, b, a;
};
struct Hash128ABI
{
    uint8_t bytes[16];
};

// Static: a new curve (clamped at both ends) with the keys; null keys give an empty curve.
REDER_INTERNAL_CALL_ABI(AnimationCurve_Internal_Create, "RederEngine.AnimationCurve::Internal_Create", "(RederEngine.Keyframe[])",
                        void*(System::Object* keys));
// Static: frees the curve; null does nothing.
REDER_INTERNAL_CALL_ABI(AnimationCurve_Internal_Destroy, "RederEngine.AnimationCurve::Internal_Destroy", "(System.IntPtr)", void(void* curve));
REDER_INTERNAL_CALL_ABI(AnimationCurve_Internal_Equals, "RederEngine.AnimationCurve::Internal_Equals", "(System.IntPtr)",
                        bool(System::Object* self, void* other));
REDER_INTERNAL_CALL_ABI(AnimationCurve_Evaluate, "RederEngine.AnimationCurve::Evaluate", "(System.Single)", float(System::Object* self, float time));
// The new key's index (smooth tangents).
REDER_INTERNAL_CALL_ABI(AnimationCurve_AddKey, "RederEngine.AnimationCurve::AddKey", "(System.Single,System.Single)",
                        int32_t(System::Object* self, float time, float value));
// -1, and no change, when a key at that time exists.
REDER_INTERNAL_CALL_ABI(AnimationCurve_AddKey_Internal_Injected, "RederEngine.AnimationCurve::AddKey_Internal_Injected", "(RederEngine.Keyframe&)",
                        int32_t(System::Object* self, const KeyframeABI* key));
REDER_INTERNAL_CALL_ABI(AnimationCurve_get_length, "RederEngine.AnimationCurve::get_length", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(AnimationCurve_SetKeys, "RederEngine.AnimationCurve::SetKeys", "(RederEngine.Keyframe[])",
                        void(System::Object* self, System::Object* keys));
// A new RederEngine.Keyframe[] with a copy of the keys.
REDER_INTERNAL_CALL_ABI(AnimationCurve_GetKeys, "RederEngine.AnimationCurve::GetKeys", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(AnimationCurve_get_preWrapMode, "RederEngine.AnimationCurve::get_preWrapMode", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(AnimationCurve_set_preWrapMode, "RederEngine.AnimationCurve::set_preWrapMode", "(RederEngine.WrapMode)",
                        void(System::Object* self, int32_t mode));
REDER_INTERNAL_CALL_ABI(AnimationCurve_get_postWrapMode, "RederEngine.AnimationCurve::get_postWrapMode", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(AnimationCurve_set_postWrapMode, "RederEngine.AnimationCurve::set_postWrapMode", "(RederEngine.WrapMode)",
                        void(System::Object* self, int32_t mode));

// Static: a new gradient with two white keys at 0 and 1.
REDER_INTERNAL_CALL_ABI(Gradient_Init, "RederEngine.Gradient::Init", "()", void*());
REDER_INTERNAL_CALL_ABI(Gradient_Cleanup, "RederEngine.Gradient::Cleanup", "()", void(System::Object* self));
REDER_INTERNAL_CALL_ABI(Gradient_Internal_Equals, "RederEngine.Gradient::Internal_Equals", "(System.IntPtr)", bool(System::Object* self, void* other));
REDER_INTERNAL_CALL_ABI(Gradient_Evaluate_Injected, "RederEngine.Gradient::Evaluate_Injected", "(System.Single,RederEngine.Color&)",
                        void(System::Object* self, float time, ColorABI* result));

// 32 lower-case hexadecimal digits, two per byte in byte order.
REDER_INTERNAL_CALL_ABI(Hash128_Internal_Hash128ToString_Injected, "RederEngine.Hash128::Internal_Hash128ToString_Injected", "(RederEngine.Hash128&)",
                        System::String*(const Hash128ABI* hash));
// 0 for a null name, else the CRC-32 of its UTF-8 text.
REDER_INTERNAL_CALL_ABI(PropertyNameUtils_PropertyNameFromString_Injected, "RederEngine.PropertyNameUtils::PropertyNameFromString_Injected",
                        "(System.String,RederEngine.PropertyName&)", void(ManagedStringRef name, int32_t* result));
} // namespace icall
