// RederEngine.UI.ColorTween and FloatTween: value records of one animated change (start, end,
// duration, clock, listener); the tween player advances time and hands them the fraction done.
#pragma once
#include <cstdint>
#include "api/core/RederEvent.h"
#include "api/core/math/Color.h"

namespace RederEngine::UI
{
using RederEngine::Events::RederAction1;
using RederEngine::Events::RederEvent1;
} // namespace RederEngine::UI

namespace RederEngine::UI
{
class ITweenable
{
    REDER_INTERFACE(ITweenable);
    virtual void Apply(float fraction) = 0;
    virtual bool UsesUnscaledTime() = 0;
    virtual float Duration() = 0;
    virtual bool HasTarget() = 0;
};

enum class ColorTweenChannels : int32_t
{
    All = 0,
    ColorOnly = 1,
    AlphaOnly = 2,
};

class ColorTweenEvent final : public RederEvent1<Color>
{
    REDER_CLASS(ColorTweenEvent, RederEvent1<Color>);
};

class FloatTweenEvent final : public RederEvent1<float>
{
    REDER_CLASS(FloatTweenEvent, RederEvent1<float>);
};

struct ColorTween
{
    Ref<ColorTweenEvent> m_Target;
    Color m_FromColor;
    Color m_ToColor;
    ColorTweenChannels m_Channels;
    float m_Duration;
    bool m_UseUnscaledTime;

    static ManagedClass* ClassOf() { return Boxed<ColorTween>::ClassOf(); }
    void AddListener(Ref<RederAction1<Color>> callback);
    // The colour of the fraction (clamped to 0..1) on the tween's channels, to the listeners.
    void Apply(float fraction);
    bool UsesUnscaledTime() const { return m_UseUnscaledTime; }
    float Duration() const { return m_Duration; }
    bool HasTarget() const { return m_Target.Get() != nullptr; }
};

struct FloatTween
{
    Ref<FloatTweenEvent> m_Target;
    float m_FromValue;
    float m_ToValue;
    float m_Duration;
    bool m_UseUnscaledTime;

    static ManagedClass* ClassOf() { return Boxed<FloatTween>::ClassOf(); }
    void AddListener(Ref<RederAction1<float>> callback);
    void Apply(float fraction);
    bool UsesUnscaledTime() const { return m_UseUnscaledTime; }
    float Duration() const { return m_Duration; }
    bool HasTarget() const { return m_Target.Get() != nullptr; }
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::ColorTweenChannels);
REDER_VALUE_TYPE(RederEngine::UI::ColorTween);
REDER_VALUE_TYPE(RederEngine::UI::FloatTween);
