// The integral over normalised age 0..t of a MinMaxCurve for a particle with factor r: what the
// closed forms of procedural systems add for a value that follows the curve since birth.
#pragma once
#include "engine/particles/MinMaxCurve.h"

class CurveIntegral
{
public:
    explicit CurveIntegral(const MinMaxCurve& curve) : m_Curve(curve)
    {
        if (curve.IsConstantMode())
            return;
        m_HasMax = curve.GetMaxCurve() != nullptr && m_Max.Build(*curve.GetMaxCurve(), curve.GetScalar());
        m_HasMin = curve.GetMode() == kMinMaxCurveTwoCurves && curve.GetMinCurve() != nullptr && m_Min.Build(*curve.GetMinCurve(), curve.GetScalar());
        m_Max.Integrate();
        m_Min.Integrate();
    }
    float At(float t, float r) const
    {
        switch (m_Curve.GetMode())
        {
            case kMinMaxCurveScalar: return m_Curve.GetScalar() * t;
            case kMinMaxCurveTwoScalars: return (m_Curve.GetMinScalar() + r * (m_Curve.GetScalar() - m_Curve.GetMinScalar())) * t;
            case kMinMaxCurveCurve: return m_HasMax ? m_Max.EvaluateIntegrated(t) : 0.0f;
            default:
            {
                const float hi = m_HasMax ? m_Max.EvaluateIntegrated(t) : 0.0f;
                const float lo = m_HasMin ? m_Min.EvaluateIntegrated(t) : 0.0f;
                return lo + r * (hi - lo);
            }
        }
    }

private:
    const MinMaxCurve& m_Curve;
    PiecewiseCubicCurve m_Max, m_Min;
    bool m_HasMax = false, m_HasMin = false;
};
