// OrientedTouchControl: the director's second mode component, for devices held in landscape. It
// knows which way the screen is turned (tilt steering takes its neutral height again when the
// device turns between the two landscape sides), holds the control layout in use, and a tap asks
// the hero to interact with what stands there, such as a market keeper.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/world/touch/MushroomGrowTarget.h"

class ControlSchemeBase;

// Answers the screen orientation the engine reports.
class ScreenOrientationSource final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenOrientationSource, RederEngine::MonoBehaviour);
    int32_t get_Orientation();
};

class OrientedTouchControl final : public MushroomGrowTarget
{
    REDER_CLASS(OrientedTouchControl, MushroomGrowTarget);
    static constexpr int32_t kLandscapeLeft = 3;
    static constexpr int32_t kInteractKind = 6;
    static constexpr int32_t kHandled = 2;

    // The source's orientation code while it is alive, else landscape left.
    int32_t GetOrientation();
    void OnTapped(Ref<TouchEventArgs> args) override { Interact(args); }
    // True when the interaction request at the touch's world point was handled; the gesture
    // listener may veto it.
    bool Interact(Ref<TouchEventArgs> args);

    Ref<ScreenOrientationSource> orientationSource;
    // The on-screen control layout in use, whose gesture a remote's touch surface drives in play;
    // none until a layout takes the control.
    Ref<ControlSchemeBase> controlScheme;
};
