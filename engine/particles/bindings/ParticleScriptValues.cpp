#include "engine/particles/bindings/ParticleScriptValues.h"

#include <bit>
#include "engine/core/color/Gradient.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/MinMaxGradient.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace
{
// A wrapper object of the core module whose first field owns native.
System::Object* NewCoreWrapper(const char* className, void* native)
{
    ManagedClass* klass = FindCoreModuleClass("RederEngine", className);
    if (klass == nullptr)
        ThrowManagedException(MakeArgumentException("Cannot unmarshal. No scripting class type for element!"));
    System::Object* managed = NewManagedObject(klass);
    SetCachedPtr(managed, native);
    return managed;
}

System::Object* NewManagedCurve(const AnimationCurve* source)
{
    AnimationCurve* copy = REDER_NEW(AnimationCurve, kMemAnimation)(kMemAnimation);
    if (source != nullptr)
        *copy = *source;
    return NewCoreWrapper("AnimationCurve", copy);
}

System::Object* NewManagedGradient(const Gradient* source)
{
    Gradient* copy = CreateGradientForScripts();
    if (source != nullptr)
        *copy = *source;
    return NewCoreWrapper("Gradient", copy);
}

// The managed curve's keys, or one key of value 1 at time 0 when it is missing or empty.
void CopyCurveFromScripting(System::Object* managed, AnimationCurve& target)
{
    const AnimationCurve* source = static_cast<const AnimationCurve*>(GetCachedPtr(managed));
    if (source != nullptr && source->GetKeyCount() > 0)
    {
        target = *source;
        return;
    }
    const Keyframe key(0.0f, 1.0f);
    target.Assign(&key, &key + 1);
}

void CopyGradientFromScripting(System::Object* managed, Gradient& target)
{
    const Gradient* source = static_cast<const Gradient*>(GetCachedPtr(managed));
    target = source != nullptr ? *source : Gradient();
}

ColorRGBAf ColorIn(const icall::ParticleColorABI& color) { return ColorRGBAf(color.r, color.g, color.b, color.a); }
icall::ParticleColorABI ColorOut(const ColorRGBAf& color) { return {color.r, color.g, color.b, color.a}; }
} // namespace

void MinMaxCurveToScripting(const MinMaxCurve& curve, icall::MinMaxCurveABI& out)
{
    out.mode = curve.GetMode();
    switch (curve.GetMode())
    {
    case kMinMaxCurveTwoScalars:
        out.minConstant = curve.GetMinScalar();
        out.maxConstant = curve.GetScalar();
        break;
    case kMinMaxCurveScalar:
        out.minConstant = 0.0f;
        out.maxConstant = curve.GetScalar();
        break;
    case kMinMaxCurveTwoCurves:
        out.multiplier = curve.GetScalar();
        out.minCurve = NewManagedCurve(curve.GetMinCurve());
        out.maxCurve = NewManagedCurve(curve.GetMaxCurve());
        break;
    case kMinMaxCurveCurve:
        out.multiplier = curve.GetScalar();
        out.maxCurve = NewManagedCurve(curve.GetMaxCurve());
        break;
    }
}

void MinMaxCurveFromScripting(const icall::MinMaxCurveABI& in, MinMaxCurve& curve)
{
    if (in.mode < kMinMaxCurveScalar || in.mode > kMinMaxCurveTwoScalars)
        ThrowManagedException(MakeArgumentException("The MinMaxCurve mode %d is not one of 0 to 3.", in.mode));
    curve.SetMode(MinMaxCurveMode(in.mode));
    switch (in.mode)
    {
    case kMinMaxCurveTwoCurves:
        CopyCurveFromScripting(in.minCurve, curve.GetWritableMinCurve());
        CopyCurveFromScripting(in.maxCurve, curve.GetWritableMaxCurve());
        curve.SetScalar(in.multiplier);
        break;
    case kMinMaxCurveCurve:
        CopyCurveFromScripting(in.maxCurve, curve.GetWritableMaxCurve());
        curve.SetScalar(in.multiplier);
        break;
    case kMinMaxCurveTwoScalars:
        curve.SetMinScalar(in.minConstant);
        curve.SetScalar(in.maxConstant);
        break;
    default:
        curve.SetScalar(in.maxConstant);
        break;
    }
    curve.UpdateOptimizedCurves();
}

void MinMaxGradientToScripting(const MinMaxGradient& gradient, icall::MinMaxGradientABI& out)
{
    out.mode = gradient.GetMode();
    switch (gradient.GetMode())
    {
    case kMinMaxGradientTwoColors:
        out.minColor = ColorOut(gradient.GetMinColor());
        out.maxColor = ColorOut(gradient.GetMaxColor());
        break;
    case kMinMaxGradientColor:
        out.maxColor = ColorOut(gradient.GetMaxColor());
        break;
    case kMinMaxGradientGradient:
    case kMinMaxGradientRandomColor:
        out.maxGradient = NewManagedGradient(gradient.GetMaxGradient());
        break;
    case kMinMaxGradientTwoGradients:
        out.minGradient = NewManagedGradient(gradient.GetMinGradient());
        out.maxGradient = NewManagedGradient(gradient.GetMaxGradient());
        break;
    }
}

void MinMaxGradientFromScripting(const icall::MinMaxGradientABI& in, MinMaxGradient& gradient)
{
    if (in.mode < kMinMaxGradientColor || in.mode > kMinMaxGradientRandomColor)
        ThrowManagedException(MakeArgumentException("The MinMaxGradient mode %d is not one of 0 to 4.", in.mode));
    gradient.SetMode(MinMaxGradientMode(in.mode));
    switch (in.mode)
    {
    case kMinMaxGradientGradient:
    case kMinMaxGradientRandomColor:
        CopyGradientFromScripting(in.maxGradient, gradient.GetWritableMaxGradient());
        break;
    case kMinMaxGradientTwoColors:
        gradient.SetMinColor(ColorIn(in.minColor));
        gradient.SetMaxColor(ColorIn(in.maxColor));
        break;
    case kMinMaxGradientTwoGradients:
        CopyGradientFromScripting(in.minGradient, gradient.GetWritableMinGradient());
        CopyGradientFromScripting(in.maxGradient, gradient.GetWritableMaxGradient());
        break;
    default:
        gradient.SetMaxColor(ColorIn(in.maxColor));
        break;
    }
}
