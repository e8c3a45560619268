// StepSequencer: a row of animated steps moved forward or back to a step: the steps passed are
// set to their end (or start) pose at once and the step reached animates, unless asked not to.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

class AnimStatePlayer;

class StepSequencer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(StepSequencer, RederEngine::MonoBehaviour);
    static constexpr float kHurrySpeed = 10.0f;

    void ctor() { activeIndex = -1; }
    void Initialize();
    void GoTo(int32_t step, bool animate);

    Ref<System::Array<AnimStatePlayer>> players;
    int32_t current;
    int32_t forwardState;
    int32_t backwardState;
    int32_t activeIndex;
    bool initialized;

private:
    // Shows the state's pose at the normalised time, standing still.
    static void SetPose(const Ref<AnimStatePlayer>& player, int32_t state, float time);
};
