// MotionEffect: the base of small procedural effects riding on a moving object, stepped once a
// frame by the MotionTracker of its GameObject while enabled. A disabled effect leaves the
// tracker's list at its next pass.
#pragma once
#include "api/core/GameObject.h"

class MotionTracker;

class MotionEffect : public System::Object
{
    REDER_CLASS(MotionEffect, System::Object);

    // On the object's live tracker, one being added when it has none.
    void ctor(Ref<RederEngine::GameObject> gameObject);
    void ctor(Ref<MotionTracker> owner);
    static Ref<MotionTracker> GetOrAddHost(Ref<RederEngine::GameObject> gameObject);
    bool get_Enabled() const { return enabled; }
    // Switching on joins the tracker's list; switching off leaves it to the tracker's next step.
    void set_Enabled(bool value);
    // The transform the effect works on: its tracker's.
    Ref<RederEngine::Transform> get_Transform();
    virtual void Step() {}

    bool enabled;
    Ref<MotionTracker> host;
};
