// Anything that reacts to a finger or a click: a behaviour that registers with the touch
// dispatcher, hit-tests the touch's ray against its own 3D collider (or its 2D collider on its
// own z plane) and tells listeners about presses, releases and taps.
#pragma once
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics3d/Collider.h"
#include "game/services/input/TrailTimeEffect.h"
#include "game/services/input/TouchEventArgs.h"

// The local scale (x, y) and position (x, y) of a target as one value.
struct TouchPlacement
{
    float scaleX;
    float scaleY;
    float positionX;
    float positionY;
    bool flag;
};
REDER_VALUE_TYPE(TouchPlacement);

class TouchTarget : public TouchTargetBase
{
    REDER_CLASS(TouchTarget, TouchTargetBase);
    static constexpr int32_t kUnregistered = 0;
    static constexpr int32_t kIdle = 1;
    static constexpr int32_t kPressed = 2;
    struct Statics
    {
        Ref<TouchTarget> focused;
    };

    void ctor();
    void Awake() { Register(); }
    void Start() { CacheColliders(); }
    void OnDestroy() { Unregister(); }

    virtual void Register();
    virtual void OnFocusChanged(bool) {}
    virtual void Unregister();
    virtual void CacheColliders();
    virtual bool OnTouchBegan(Ref<TouchEventArgs> args);
    virtual void OnTouchEnded(Ref<TouchEventArgs> args);
    virtual bool ContinuesTouch(Ref<TouchEventArgs> args);
    virtual void OnTapped(Ref<TouchEventArgs> args);

    bool HitTest(RederEngine::Ray ray);
    // A tap without a touch: menus press the focused target from a controller.
    virtual void PerformTap();
    void Focus();
    bool IsFocused();
    bool get_IsPressed() { return state == kPressed; }
    int32_t get_Order() { return Order; }
    void set_Order(int32_t value);
    TouchPlacement get_Placement();
    void set_Placement(TouchPlacement value);
    void add_Tapped(Ref<TouchEventHandler> handler) { Tapped = System::CombineDelegates(Tapped, handler); }
    void remove_Tapped(Ref<TouchEventHandler> handler);
    void add_Pressed(Ref<TouchEventHandler> handler) { Pressed = System::CombineDelegates(Pressed, handler); }
    void remove_Pressed(Ref<TouchEventHandler> handler);
    void add_Released(Ref<TouchEventHandler> handler) { Released = System::CombineDelegates(Released, handler); }
    void remove_Released(Ref<TouchEventHandler> handler);
    // this minus other, by Order.
    int32_t CompareTo(Ref<TouchTarget> other) { return Order - other->Order; }

    int32_t Order;
    bool SwallowTouches;
    Ref<RederEngine::Collider> collider3D;
    Ref<RederEngine::Collider2D> collider2D;
    int32_t state;
    Ref<TouchEventHandler> Tapped;
    Ref<TouchEventHandler> Pressed;
    Ref<TouchEventHandler> Released;
    Ref<RederEngine::Transform> cachedTransform;
    Ref<System::Object> Data;
    RederEngine::Ray pressRay;
    float MaxTravel;

protected:
    void Raise(const Ref<TouchEventHandler>& handlers, const Ref<TouchEventArgs>& args);
};
