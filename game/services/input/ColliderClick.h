// Raises Clicked when the player presses on this object's 3D collider and lets go again, from the
// mouse on desktops and from the touches on phones, without the touch dispatcher. The release is
// not hit-tested.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics3d/Collider.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class ClickHandler final : public DelegateOf<ClickHandler, void(Ref<System::Object>, Ref<System::EventArgs>)>
{
    REDER_CLASS(ClickHandler, System::MulticastDelegate);
};

class ColliderClick final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ColliderClick, RederEngine::MonoBehaviour);
    static constexpr int32_t kIdle = 1;
    static constexpr int32_t kPressed = 2;
    static constexpr float kReach = 1000.0f;

    void Start() { state = kIdle; }
    void Update();
    void add_Clicked(Ref<ClickHandler> handler);
    void remove_Clicked(Ref<ClickHandler> handler);
    // The new state; released is set when a press ends in this frame.
    static int32_t Detect(Ref<RederEngine::Collider> collider, int32_t state, int32_t previousTouchCount, int32_t& fingerId, bool& released);

    Ref<ClickHandler> Clicked;
    int32_t state;
    int32_t previousTouchCount;
    int32_t fingerId;
};
