#pragma once
#include "api/core/GameObject.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class Rope;
class RopeWinch;

// One end of the rope: a point in the space of the owner's body (or of a body set at run time).
class RopeAnchor final : public System::Object
{
    REDER_CLASS(RopeAnchor, System::Object);
    // The run-time body when alive, else the owner's (null without a live owner).
    Ref<RederEngine::Rigidbody2D> GetBody();
    RederEngine::Vector2 GetWorldPoint();

    Ref<ObjectOperationsElement> owner;
    RederEngine::Vector2 localPoint;
    Ref<RederEngine::Rigidbody2D> body;
};

// On an object that holds a component for a rope's sake (such as a body the rope replaces): a
// rope with bodies of its own built under that object lets the held component go.
class RopeBodyHolder final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeBodyHolder, RederEngine::MonoBehaviour);
    Ref<RederEngine::Component> held;
};

class RopeAttachmentElement : public LevelElement
{
    REDER_CLASS(RopeAttachmentElement, LevelElement);
    static constexpr float kLinkDepth = -0.14f;

    void ctor();
    virtual void Start();
    void Build();
    // A rope with link bodies destroys the component its parent's body holder keeps on the
    // parent's own object.
    void ReleaseHeldBody();
    void FlattenLinks();
    void EnsureAnchors();
    float get_Depth() { return kLinkDepth; }
    Ref<System::Array<System::Object>> get_Extras() { return extras; }
    bool HasExtras() { return extras.Get() != nullptr && extras->get_Length() > 0; }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<Rope> rope;
    Ref<RopeAnchor> startAnchor;
    Ref<RopeAnchor> endAnchor;
    bool withWinch;
    int32_t winchLinkLimit;
    float winchSpeed;
    float winchForce;
    Ref<System::Array<System::Object>> extras;
    Ref<RopeWinch> winch;
    Ref<RederEngine::HingeJoint2D> endJoint;

private:
    void ShowCap(Ref<RederEngine::Transform> cap, bool on);
    void Reattach(Ref<RopeAnchor> anchor, Ref<RederEngine::Rigidbody2D> body, bool atEnd);
};

class SwitchableRopeElement final : public RopeAttachmentElement
{
    REDER_CLASS(SwitchableRopeElement, RopeAttachmentElement);
    void ctor();
    void Start() override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    bool startEnabled;
};
