// Small classes the controls tests attach: a listener that notes the time-scale changes it hears
// and a second window class beside ScreenSingleton itself.
#pragma once
#include <vector>
#include "game/ui/controls/ScreenSingleton.h"
#include "game/ui/controls/TimeScaleWatcher.h"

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
} // namespace GameTests
