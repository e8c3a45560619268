// Small classes the controls tests attach: a listener that notes the time-scale changes it hears
// a second window class beside ScreenSingleton itself, and a colour target.
#pragma once
#include <vector>
#include "game/world/effects/PulsingHighlight.h"
#include "game/presentation/screens/ScreenSingleton.h"
#include "game/framework/timing/TimeScaleWatcher.h"

namespace GameTests
{
class ScaleListenerProbe final : public TimeScaleListener
{
    REDER_CLASS(ScaleListenerProbe, TimeScaleListener);
    void OnTimeScaleChanged(bool above) override { heard->Add(above); }
    Ref<System::Collections::Generic::List<bool>> heard;
};

class OtherScreen final : public ScreenSingleton
{
    REDER_CLASS(OtherScreen, ScreenSingleton);
};

class ColourProbe final : public RederEngine::MonoBehaviour, public IColorTarget
{
    REDER_CLASS(ColourProbe, RederEngine::MonoBehaviour);
    RederEngine::Color get_Color() override { return colour; }
    void set_Color(RederEngine::Color value) override { colour = value; }
    RederEngine::Color colour;
};
} // namespace GameTests
