// MotionEffect: a per-frame effect stepped by the MotionTracker of its GameObject while it is
// enabled. Standing in until the characters' code arrives.
#pragma once
#include "api/core/GameObject.h"

class MotionTracker;

class MotionEffect : public System::Object
{
    REDER_CLASS(MotionEffect, System::Object);

    // The object's live tracker, one being added when it has none.
    void ctor(Ref<RederEngine::GameObject> gameObject);
    void ctor(Ref<MotionTracker> owner);
    bool get_Enabled() const { return enabled; }
    // Switching on joins the tracker's list; switching off leaves it to the tracker's next step.
    void set_Enabled(bool value);
    virtual void Step() {}

    bool enabled;
    Ref<MotionTracker> tracker;
};
