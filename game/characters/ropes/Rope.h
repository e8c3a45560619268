// Rope: a rope or chain laid along a polyline of 2D control points, cut into links of a fixed
// length, one child object per link; depending on its mode the links get 2D bodies, colliders and
// hinge joints between neighbours. The whole rope is one skinned strip whose bones are the link
// transforms. Its ends hang on bodies through hinge joints, may get caps, and the rope counts the
// characters holding it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"

class Rope;
class RopeKind;

// The x and y of a 3D vector.
inline RederEngine::Vector2 FlatVector(RederEngine::Vector3 v)
{
    return {v.x, v.y};
}

// The mode values of Rope::mode.
struct RopeMode
{
    static constexpr int32_t DynamicWhenVisible = 0;
    static constexpr int32_t Static = 1;
    static constexpr int32_t Trigger = 2;
    static constexpr int32_t Decoration = 3;
    static constexpr int32_t Kinematic = 4;
    static constexpr int32_t StaticSmooth = 5;
    static constexpr int32_t Dynamic = 6;
};

class RopeLink final : public System::Object
{
    REDER_CLASS(RopeLink, System::Object);
    // Link i from a to b under the rope's root, with a body in the modes that have bodies.
    static Ref<RopeLink> Create(Ref<Rope> rope, RederEngine::Vector2 a, RederEngine::Vector2 b, int32_t index);
    // Hangs the next link from this link's far end with a hinge on the next link's body.
    void ConnectTo(Ref<RopeLink> next);
    RederEngine::Vector3 get_Up() { return transform->get_upDirection(); }

    Ref<RederEngine::Collider2D> collider;
    Ref<RederEngine::Rigidbody2D> body;
    Ref<RederEngine::Transform> transform;
    float length;
};

class RopeEndJoints final : public System::Object
{
    REDER_CLASS(RopeEndJoints, System::Object);
    Ref<RederEngine::HingeJoint2D> startJoint;
    Ref<RederEngine::HingeJoint2D> endJoint;
};

using RopeBodyCallback = System::ActionOf<RederEngine::Rigidbody2D>;

class Rope : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Rope, RederEngine::MonoBehaviour);
    static constexpr float kLinkDepth = -0.14f;

    void ctor();

    static bool ModeHasBodies(int32_t mode) { return mode >= 0 && mode <= 6 && ((0x51 >> mode) & 1) != 0; }
    // 0 none, 1 box, 2 polygon.
    static int32_t ColliderKindOf(int32_t mode) { return mode == RopeMode::Decoration ? 0 : (mode == RopeMode::StaticSmooth ? 2 : 1); }
    static bool ModeIsInterpolated(int32_t mode) { return mode == RopeMode::DynamicWhenVisible || mode == RopeMode::Dynamic; }
    bool get_HasBodies() const { return ModeHasBodies(mode); }

    // The kind the rope names in the database; null when none.
    Ref<RopeKind> FindKind();
    Ref<RederEngine::Transform> get_Root();
    Ref<System::Collections::Generic::List<RederEngine::Vector2>> BuildPathPoints();
    void Build();
    void RefreshMesh();
    void ApplyBoxColliderShape();
    void ApplyPolygonColliders();
    void SetSimulated(bool on);
    void Awake();
    virtual void Start();

    void set_Kind(int32_t value);
    void set_Mode(int32_t value);
    void set_LinkLength(float value);
    void set_MeshWidth(float value);
    void set_TextureLength(float value);
    void set_Color(RederEngine::Color value);
    void set_Mass(float value);
    void set_Drag(float value);
    void set_AngularDrag(float value);
    void set_ColliderWidth(float value);
    void set_ColliderExtraLength(float value);
    int32_t get_LinkCount() { return links.Get() != nullptr ? links->get_Length() : 0; }
    Ref<RopeLink> GetLink(int32_t index) { return (*links)[index]; }

    // Ends, caps and grabbing.
    void AttachStart(Ref<RederEngine::Transform> reference, Ref<RederEngine::Rigidbody2D> target, bool atCurrentPlace, RederEngine::Vector2 offset);
    Ref<RederEngine::HingeJoint2D> AttachEnd(Ref<RederEngine::Transform> reference, Ref<RederEngine::Rigidbody2D> target, bool atCurrentPlace,
                                             RederEngine::Vector2 offset);
    void SetConnectedAnchorFromReference(Ref<RederEngine::AnchoredJoint2D> joint, Ref<RederEngine::Transform> reference, Ref<RederEngine::Rigidbody2D> target,
                                         RederEngine::Vector2 offset);
    // A quad of side texture length / 2 showing one quarter of the texture.
    Ref<RederEngine::Mesh> CreateCapQuadMesh(int32_t cellU, int32_t cellV);
    Ref<RederEngine::Transform> CreateCap(Ref<RederEngine::Transform> reference, RederEngine::Vector2 offset, Ref<RederEngine::Mesh> mesh, bool atStart);
    void Grab(Ref<RederEngine::Rigidbody2D> body);
    void Release(Ref<RederEngine::Rigidbody2D> body);
    bool get_IsGrabbed() const { return grabCount > 0; }
    int32_t IndexOfLinkBody(Ref<RederEngine::Rigidbody2D> body);
    float GetLinkLength(int32_t index) { return GetLink(index)->length; }
    bool get_HasLinks() { return get_LinkCount() > 0; }
    RederEngine::Vector3 get_StartPosition();
    RederEngine::Vector3 get_EndPosition();
    // (top, side, bottom) climbing margins of the kind.
    RederEngine::Vector3 get_ClimbMargins();
    static bool TryGetRopeOfLink(Ref<RederEngine::Transform> transform, Ref<Rope>& rope);
    // -1 unless the transform is a link directly under the rope's own object named by a number.
    static int32_t GetLinkIndex(Ref<Rope> rope, Ref<RederEngine::Transform> transform);

    Ref<RederEngine::Transform> root;
    Ref<System::Array<RederEngine::Vector2>> path;
    int32_t kind;
    float meshWidth;
    float colliderWidth;
    float textureLength;
    float linkLength;
    float mass;
    float angularDrag;
    float drag;
    float colliderExtraLength;
    int32_t mode;
    Ref<System::Array<RopeLink>> links;
    RederEngine::Color colour;
    int32_t grabCount;
    Ref<RederEngine::SkinnedMeshRenderer> renderer;
    Ref<RopeBodyCallback> onGrab;
    Ref<RopeBodyCallback> onRelease;
    Ref<RopeEndJoints> endJoints;
    Ref<RederEngine::Transform> endCap;
    Ref<RederEngine::Transform> startCap;

private:
    void SubdivideSegment(Ref<System::Collections::Generic::List<RederEngine::Vector2>> points, RederEngine::Vector2 to);
    void SetLinkQuadCollider(Ref<RopeLink> link, RederEngine::Vector2 p0, RederEngine::Vector2 o0, RederEngine::Vector2 p1, RederEngine::Vector2 o1);
    void RenameLinks();
};
