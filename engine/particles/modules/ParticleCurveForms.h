// The evaluation forms of a MinMaxCurve, chosen once per range so that the particle loops of
// the module kernels hold no test on the curve's mode.
#pragma once
#include <cstdint>
#include "engine/particles/MinMaxCurve.h"

// How a curve (or a triple of curves) is evaluated, in the order the forms are tested.
enum ParticleCurveForm : int32_t
{
    kCurveFormTwoConstants = 0,
    kCurveFormConstant = 1,
    kCurveFormTwoCurves = 2, // both polynomial forms valid
    kCurveFormCurve = 3,     // the polynomial form valid
    kCurveFormGeneral = 4,   // each curve by its own mode, keys evaluated directly
};

inline ParticleCurveForm SelectCurveForm(const MinMaxCurve& curve)
{
    switch (curve.GetMode())
    {
        case kMinMaxCurveTwoScalars: return kCurveFormTwoConstants;
        case kMinMaxCurveScalar: return kCurveFormConstant;
        case kMinMaxCurveTwoCurves: return curve.IsOptimized() ? kCurveFormTwoCurves : kCurveFormGeneral;
        default: return curve.IsOptimized() ? kCurveFormCurve : kCurveFormGeneral;
    }
}

// One curve prepared for its form; Value gives it for a particle at normalised age t with its
// random factor r. Only what the form reads is taken from the curve.
template<ParticleCurveForm F>
struct CurveValue
{
    explicit CurveValue(const MinMaxCurve& curve) : source(&curve), scalar(curve.GetScalar()), minScalar(curve.GetMinScalar())
    {
        if constexpr (F == kCurveFormTwoCurves || F == kCurveFormCurve)
            cubics = curve.GetCubicPair();
    }

    float Value(float t, float r) const
    {
        if constexpr (F == kCurveFormTwoConstants)
            return minScalar + r * (scalar - minScalar);
        else if constexpr (F == kCurveFormConstant)
            return scalar;
        else if constexpr (F == kCurveFormTwoCurves)
        {
            const float lo = cubics.minCurve.Evaluate(t);
            return lo + r * (cubics.maxCurve.Evaluate(t) - lo);
        }
        else if constexpr (F == kCurveFormCurve)
            return cubics.maxCurve.Evaluate(t);
        else
            return General(t, r);
    }

    // Each curve by its own mode; a curve a mode lacks reads 0.
    float General(float t, float r) const
    {
        switch (source->GetMode())
        {
            case kMinMaxCurveScalar: return scalar;
            case kMinMaxCurveTwoScalars: return minScalar + r * (scalar - minScalar);
            case kMinMaxCurveTwoCurves:
            {
                const float hi = Keys(source->GetMaxCurve(), t);
                const float lo = Keys(source->GetMinCurve(), t);
                return lo + r * (hi - lo);
            }
            default: return Keys(source->GetMaxCurve(), t);
        }
    }

    float Keys(const AnimationCurve* curve, float t) const
    {
        if (curve == nullptr)
            return 0.0f;
        AnimationCurve::Cache cache; // jobs of several systems may share settings
        return curve->Evaluate(t, &cache) * scalar;
    }

    // Whether the form reads the particle's random factor or its age.
    static constexpr bool kDraws = F == kCurveFormTwoConstants || F == kCurveFormTwoCurves || F == kCurveFormGeneral;
    static constexpr bool kReadsAge = F == kCurveFormTwoCurves || F == kCurveFormCurve || F == kCurveFormGeneral;

    const MinMaxCurve* source;
    float scalar;
    float minScalar;
    MinMaxCubicPair cubics;
};

// Calls visit.template operator()<F>() for the form, so the visitor's loop is compiled per form.
template<class Visit>
void DispatchCurveForm(ParticleCurveForm form, Visit&& visit)
{
    switch (form)
    {
        case kCurveFormTwoConstants: visit.template operator()<kCurveFormTwoConstants>(); break;
        case kCurveFormConstant: visit.template operator()<kCurveFormConstant>(); break;
        case kCurveFormTwoCurves: visit.template operator()<kCurveFormTwoCurves>(); break;
        case kCurveFormCurve: visit.template operator()<kCurveFormCurve>(); break;
        default: visit.template operator()<kCurveFormGeneral>(); break;
    }
}

// The same for one curve: visit(CurveValue<F>) with the curve prepared for its form.
template<class Visit>
void WithCurveValue(const MinMaxCurve& curve, Visit&& visit)
{
    DispatchCurveForm(SelectCurveForm(curve), [&]<ParticleCurveForm F>() { visit(CurveValue<F>(curve)); });
}
