#include "packages/ui-toolkit/core/Tweens.h"

#include <algorithm>

namespace RederEngine::UI
{
namespace
{
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
} // namespace

void ColorTween::AddListener(Ref<RederAction1<Color>> callback)
{
    if (m_Target.Get() == nullptr)
        m_Target = New<ColorTweenEvent>();
    m_Target->AddCallback(callback);
}

void ColorTween::Apply(float fraction)
{
    if (!HasTarget())
        return;
    const float t = Clamp01(fraction);
    Color c{Lerp(m_FromColor.r, m_ToColor.r, t), Lerp(m_FromColor.g, m_ToColor.g, t), Lerp(m_FromColor.b, m_ToColor.b, t),
            Lerp(m_FromColor.a, m_ToColor.a, t)};
    if (m_Channels == ColorTweenChannels::ColorOnly)
        c.a = m_FromColor.a;
    else if (m_Channels == ColorTweenChannels::AlphaOnly)
        c = Color{m_FromColor.r, m_FromColor.g, m_FromColor.b, c.a};
    m_Target->Invoke(c);
}

void FloatTween::AddListener(Ref<RederAction1<float>> callback)
{
    if (m_Target.Get() == nullptr)
        m_Target = New<FloatTweenEvent>();
    m_Target->AddCallback(callback);
}

void FloatTween::Apply(float fraction)
{
    if (HasTarget())
        m_Target->Invoke(m_FromValue + (m_ToValue - m_FromValue) * Clamp01(fraction));
}

REDER_CLASS_BEGIN(ITweenable, "RederEngine.UI", "ITweenable")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColorTweenEvent, "RederEngine.UI", "ColorTweenEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(FloatTweenEvent, "RederEngine.UI", "FloatTweenEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
} // namespace RederEngine::UI

using RederEngine::UI::ColorTween;
REDER_VALUE_TYPE_BEGIN(ColorTween, "RederEngine.UI", "ColorTween")
    REDER_FIELD_ACCESS(m_Target, kFieldPrivate);
    REDER_FIELD_ACCESS(m_FromColor, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ToColor, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Channels, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Duration, kFieldPrivate);
    REDER_FIELD_ACCESS(m_UseUnscaledTime, kFieldPrivate);
    REDER_METHOD(AddListener);
    REDER_METHOD(Apply);
REDER_VALUE_TYPE_END()

using RederEngine::UI::FloatTween;
REDER_VALUE_TYPE_BEGIN(FloatTween, "RederEngine.UI", "FloatTween")
    REDER_FIELD_ACCESS(m_Target, kFieldPrivate);
    REDER_FIELD_ACCESS(m_FromValue, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ToValue, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Duration, kFieldPrivate);
    REDER_FIELD_ACCESS(m_UseUnscaledTime, kFieldPrivate);
    REDER_METHOD(AddListener);
    REDER_METHOD(Apply);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::ColorTweenChannels, "RederEngine.UI", "ColorTweenChannels")
    REDER_ENUM_VALUE(All);
    REDER_ENUM_VALUE(ColorOnly);
    REDER_ENUM_VALUE(AlphaOnly);
REDER_VALUE_TYPE_END()
