// VisibilityAnimator: shows and hides a canvas group by fading its alpha over real time, so a
// paused game still fades. Setting the flag to a different value starts the fade; Step runs it.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
class CanvasGroup;
}

class VisibilityAnimator final : public System::Object
{
    REDER_CLASS(VisibilityAnimator, System::Object);
    void ctor();
    bool get_Shown() { return shown; }
    void set_Shown(bool value);
    bool IsAnimating() { return animating; }
    // Moves the alpha toward 1 (shown) or 0 by seconds / fadeTime.
    void Step(float seconds);

    Ref<RederEngine::CanvasGroup> group;
    float fadeTime;
    bool shown;
    bool animating;
};
