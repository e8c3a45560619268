// RopeWinch: holds a rope's first link at the winch and reels the rope in or out one link at a
// time. Reeled-in links stop simulating; the current top link is kinematic and moved by the winch.
// The reel direction follows a wanted pulling force (compared with what a joint really transmits)
// or, without one, whether a character holds the rope.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class Rope;
class RopeLink;

class RopeWinch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeWinch, RederEngine::MonoBehaviour);
    static constexpr float kSpringRampSeconds = 2.0f;

    void ctor();
    static Ref<RopeWinch> Create(Ref<RederEngine::Transform> parent, Ref<Rope> rope, Ref<RederEngine::Joint2D> forceJoint, int32_t maxLinks,
                                 Ref<RederEngine::Rigidbody2D> winchBody, float speed, float targetForce);
    void Start();
    void set_TargetForce(float value) { targetForce = value; }
    int32_t get_TopLinkIndex();
    float get_Position() const { return position; }
    // Holds link 0 on a spring from the winch body whose frequency ramps up to 5 over 2 s.
    void ConnectSpring();
    void ReelStep(float deltaTime);
    void PullStep();
    void Update();
    void FixedUpdate();

    Ref<RederEngine::Transform> ownTransform;
    float targetForce;
    Ref<Rope> rope;
    int32_t maxLinks;
    float speed;
    float position;
    Ref<RederEngine::Rigidbody2D> winchBody;
    Ref<RederEngine::SpringJoint2D> spring;
    float control;
    Ref<RederEngine::Joint2D> forceJoint;
    // Seconds into the spring's ramp; below 0 when none runs.
    float springRamp;
    // Told max links minus the reel position after each reel step that changed it (and the
    // first), so a winch at rest at its end says so once.
    Ref<System::ActionOf<float>> onReport;
    float reportedLeft; // NaN before the first report

private:
    // The integer part of a reel position, kept inside the rope.
    int32_t IndexAt(float reelPosition);
    float HangingWeight();
};
