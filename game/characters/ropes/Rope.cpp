#include "game/characters/ropes/Rope.h"
#include "game/characters/ropes/RopeVisibilitySwitch.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/math/Mathf.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/ropes/RopeKind.h"
#include "game/characters/ropes/StripMesh.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Color;
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;
using PointList = System::Collections::Generic::List<Vector2>;

namespace
{
bool Differs(float a, float b, float tolerance)
{
    return std::fabs(a - b) > tolerance;
}

bool NearlySame(Color a, Color b)
{
    using RederEngine::Mathf;
    return Mathf::NearlyEqual(a.r, b.r) && Mathf::NearlyEqual(a.g, b.g) && Mathf::NearlyEqual(a.b, b.b) && Mathf::NearlyEqual(a.a, b.a);
}

Vector2 Perpendicular(Vector2 v)
{
    return {-v.y, v.x};
}
} // namespace

Ref<RopeLink> RopeLink::Create(Ref<Rope> rope, Vector2 a, Vector2 b, int32_t index)
{
    Ref<RopeLink> link = New<RopeLink>();
    const Vector2 delta = b - a;
    link->length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const Vector2 u = delta / link->length;
    Ref<GameObject> object = New<GameObject>(System::Int32{index}.ToString());
    // A link sits on its rope's layer, so a rope placed on a layer meets what that layer meets.
    object->set_layer(rope->get_Root()->get_gameObject()->get_layer());
    link->transform = object->get_transform();
    link->transform->SetParent(rope->get_Root(), false);
    link->transform->set_localPosition({a.x, a.y, 0.0f});
    link->transform->set_localRotation(RederEngine::Quaternion::LookRotation({0.0f, 0.0f, 1.0f}, {u.x, u.y, 0.0f}));
    link->transform->set_localScale({1.0f, 1.0f, 1.0f});
    if (Rope::ModeHasBodies(rope->mode))
    {
        link->body = object->AddComponent<RederEngine::Rigidbody2D>();
        link->body->set_drag(rope->drag);
        link->body->set_mass(rope->mass);
        link->body->set_angularDrag(rope->angularDrag);
        link->body->set_bodyType(rope->mode == RopeMode::Kinematic ? RederEngine::RigidbodyType2D::Kinematic : RederEngine::RigidbodyType2D::Dynamic);
    }
    return link;
}

void RopeLink::ConnectTo(Ref<RopeLink> next)
{
    Ref<RederEngine::HingeJoint2D> hinge = next->body->get_gameObject()->AddComponent<RederEngine::HingeJoint2D>();
    hinge->set_connectedBody(body);
    const float height = Cast<RederEngine::BoxCollider2D>(collider)->get_size().y;
    hinge->set_connectedAnchor({0.0f, height});
}

void Rope::ctor()
{
    kind = -1;
    textureLength = 1.0f;
    linkLength = 0.5f;
    mass = 0.2f;
    angularDrag = 0.05f;
    drag = 0.15f;
    colour = {0.5f, 0.5f, 0.5f, 0.5f};
}

Ref<RopeKind> Rope::FindKind()
{
    return RopeKindDatabase::get_Instance()->Find(kind);
}

Ref<Transform> Rope::get_Root()
{
    if (!Object::OperatorBool(root))
        root = get_transform();
    return root;
}

Ref<PointList> Rope::BuildPathPoints()
{
    Ref<PointList> points = New<PointList>();
    if (path.Get() == nullptr || path->get_Length() == 0)
        return points;
    points->Add((*path)[0]);
    const bool asAuthored = mode == RopeMode::Decoration || mode == RopeMode::StaticSmooth;
    for (int32_t i = 1; i < path->get_Length(); ++i)
    {
        const Vector2 to = (*path)[i];
        const Vector2 last = points->get_Item(points->get_Count() - 1);
        // A point on the last one has no direction to lay a link along.
        if (to.x == last.x && to.y == last.y)
            continue;
        if (asAuthored)
            points->Add(to);
        else
            SubdivideSegment(points, to);
    }
    return points;
}

void Rope::SubdivideSegment(Ref<PointList> points, Vector2 to)
{
    const Vector2 last = points->get_Item(points->get_Count() - 1);
    const Vector2 delta = to - last;
    const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const Vector2 u = delta / d;
    // The 0.5 is in world units: a segment overshoots by up to half a unit.
    const int32_t n = static_cast<int32_t>(std::trunc((d + 0.5f) / linkLength));
    for (int32_t k = 1; k <= n; ++k)
        points->Add(last + u * (linkLength * static_cast<float>(k)));
}

void Rope::Build()
{
    GameUtils::DestroyChildren(get_Root());
    renderer = nullptr;
    Ref<RopeKind> found = FindKind();
    Ref<PointList> points = found.Get() != nullptr ? BuildPathPoints() : nullptr;
    // Without a kind the old links are gone too: leave none behind.
    if (points.Get() == nullptr || points->get_Count() < 2)
    {
        links = nullptr;
        return;
    }
    const int32_t count = points->get_Count() - 1;
    links = System::Array<RopeLink>::New(count);
    Ref<System::Array<Transform>> bones = System::Array<Transform>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        (*links)[i] = RopeLink::Create(this, points->get_Item(i), points->get_Item(i + 1), i);
        (*bones)[i] = (*links)[i]->transform;
    }
    Ref<GameObject> first = (*links)[0]->transform->get_gameObject();
    renderer = first->AddComponent<RederEngine::SkinnedMeshRenderer>();
    renderer->set_material(found->material);
    renderer->set_rootBone((*links)[0]->transform);
    renderer->set_bones(bones);
    renderer->set_quality(2);
    first->AddComponent<RopeVisibilitySwitch>()->rope = this;

    const int32_t colliders = ColliderKindOf(mode);
    if (colliders == 2)
        ApplyPolygonColliders();
    else if (colliders == 1)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<RederEngine::BoxCollider2D> box = (*links)[i]->transform->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
            box->set_sharedMaterial(found->physicsMaterial);
            box->set_isTrigger(mode == RopeMode::Trigger);
            (*links)[i]->collider = box;
        }
        ApplyBoxColliderShape();
    }
    if (get_HasBodies() && count >= 2)
        for (int32_t k = 0; k + 1 < count; ++k)
            (*links)[k]->ConnectTo((*links)[k + 1]);
    RefreshMesh();
}

void Rope::RefreshMesh()
{
    Ref<RopeKind> found = FindKind();
    if (found.Get() == nullptr || links.Get() == nullptr)
        ThrowNew<System::NullReferenceException>();
    Ref<Rope> self = this;
    auto lengthOf = StripMesh::SegmentLength::FromLambda([self](int32_t i) { return (*self->links)[i]->length; });
    const float total = StripMesh::BuildStripMesh(renderer, links->get_Length(), lengthOf, found->vertexColors, meshWidth, textureLength, linkLength,
                                                  found->stripUCentre, {1.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0.0f, colour);
    // Centred on link 0, so the box reaches the rope's whole length to every side.
    renderer->set_localBounds({{0.0f, 0.0f, 0.0f}, {2.0f * total, 2.0f * total, 0.0f}});
}

void Rope::ApplyBoxColliderShape()
{
    for (int32_t i = 0; i < get_LinkCount(); ++i)
    {
        Ref<RederEngine::BoxCollider2D> box = Cast<RederEngine::BoxCollider2D>((*links)[i]->collider);
        box->set_offset({0.0f, linkLength * 0.5f});
        box->set_size({colliderWidth, colliderExtraLength + linkLength});
    }
}

void Rope::ApplyPolygonColliders()
{
    const int32_t count = get_LinkCount();
    if (count == 0)
        return;
    const Vector3 up{0.0f, 1.0f, 0.0f};
    Vector2 a = FlatVector((*links)[0]->transform->get_localRotation() * up);
    Vector2 o0 = a * (colliderWidth * 0.5f);
    for (int32_t k = 0; k < count; ++k)
    {
        Ref<RopeLink> link = (*links)[k];
        const Vector2 p0 = FlatVector(link->transform->get_localPosition());
        if (k + 1 < count)
        {
            Ref<RopeLink> next = (*links)[k + 1];
            const Vector2 a1 = FlatVector(next->transform->get_localRotation() * up);
            const Vector2 o1 = (a + a1) * (colliderWidth * 0.25f);
            SetLinkQuadCollider(link, p0, o0, FlatVector(next->transform->get_localPosition()), o1);
            a = a1;
            o0 = o1;
        }
        else
            SetLinkQuadCollider(link, p0, o0, p0 + a * link->length, a * (colliderWidth * 0.5f));
    }
}

void Rope::SetLinkQuadCollider(Ref<RopeLink> link, Vector2 p0, Vector2 o0, Vector2 p1, Vector2 o1)
{
    Ref<GameObject> object = link->transform->get_gameObject();
    Ref<RederEngine::PolygonCollider2D> polygon = object->GetComponent<RederEngine::PolygonCollider2D>();
    if (!Object::OperatorBool(polygon))
        polygon = object->AddComponent<RederEngine::PolygonCollider2D>();
    Ref<RopeKind> found = FindKind();
    polygon->set_sharedMaterial(found->physicsMaterial);
    const Vector2 corners[4] = {p0 + Perpendicular(o0), p0 - Perpendicular(o0), p1 - Perpendicular(o1), p1 + Perpendicular(o1)};
    Ref<Transform> rootTransform = get_Root();
    auto points = System::Array<Vector2>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 world = rootTransform->TransformPoint({corners[i].x, corners[i].y, 0.0f});
        (*points)[i] = FlatVector(link->transform->InverseTransformPoint(world));
    }
    polygon->SetPath(0, points);
}

void Rope::SetSimulated(bool on)
{
    for (int32_t i = 0; i < get_LinkCount(); ++i)
        if (Object::OperatorBool((*links)[i]->body))
            (*links)[i]->body->set_simulated(on);
}

void Rope::RenameLinks()
{
    for (int32_t i = 0; i < get_LinkCount(); ++i)
        (*links)[i]->transform->get_gameObject()->set_name(System::Int32{i}.ToString());
}

void Rope::Awake()
{
    // A rope whose level was made without the editor comes without its links: it builds them from
    // its path and kind as it wakes, so that they are there, as saved ones would be, before any
    // component's start.
    if (!Object::OperatorBool(renderer) && links.Get() == nullptr && kind >= 0)
        Build();
}

void Rope::Start()
{
    if (!Object::OperatorBool(renderer))
        return;
    RefreshMesh();
    if (!System::String::Equals((*links)[0]->transform->get_gameObject()->get_name(), Str("0")))
        RenameLinks();
    Ref<RopeKind> found = FindKind();
    if (found.Get() != nullptr)
        renderer->set_material(found->material);
    if (ModeIsInterpolated(mode))
        for (int32_t i = 0; i < get_LinkCount(); ++i)
            (*links)[i]->body->set_interpolation(RederEngine::RigidbodyInterpolation2D::Interpolate);
    Ref<GameObject> first = (*links)[0]->transform->get_gameObject();
    Ref<RopeVisibilitySwitch> visibility = first->GetComponent<RopeVisibilitySwitch>();
    if (mode == RopeMode::DynamicWhenVisible)
    {
        if (!Object::OperatorBool(visibility))
            visibility = first->AddComponent<RopeVisibilitySwitch>();
        visibility->rope = this;
        // Asleep until first seen.
        SetSimulated(false);
    }
    else if (Object::OperatorBool(visibility))
        Object::Destroy(visibility);
}

void Rope::set_Kind(int32_t value)
{
    if (value == kind)
        return;
    const int32_t old = kind;
    kind = value;
    Ref<RopeKind> found = FindKind();
    if (found.Get() == nullptr)
        return;
    if (!found->KeepsSettingsFrom(old))
    {
        meshWidth = found->meshWidth;
        colliderWidth = found->colliderWidth;
        textureLength = found->textureLength;
        linkLength = found->linkLength;
        mass = found->mass;
        angularDrag = found->angularDrag;
        drag = found->drag;
    }
    get_Root();
    Build();
}

void Rope::set_Mode(int32_t value)
{
    if (value == mode)
        return;
    mode = value;
    Build();
}

void Rope::set_LinkLength(float value)
{
    if (!Differs(linkLength, value, 0.01f))
        return;
    linkLength = value;
    Build();
}

void Rope::set_MeshWidth(float value)
{
    meshWidth = value;
    if (Object::OperatorBool(renderer))
        RefreshMesh();
}

void Rope::set_TextureLength(float value)
{
    if (!Differs(textureLength, value, 0.01f) || !Object::OperatorBool(renderer))
        return;
    textureLength = value;
    RefreshMesh();
}

void Rope::set_Color(Color value)
{
    if (NearlySame(colour, value))
        return;
    colour = value;
    Ref<RopeKind> found = FindKind();
    if (found.Get() != nullptr && found->vertexColors && Object::OperatorBool(renderer))
        StripMesh::SetMeshColors(renderer->get_sharedMesh(), colour);
}

void Rope::set_Mass(float value)
{
    if (!Differs(mass, value, 0.0001f) || !Object::OperatorBool(renderer))
        return;
    mass = value;
    if (get_HasBodies())
        for (int32_t i = 0; i < get_LinkCount(); ++i)
            (*links)[i]->body->set_mass(value);
}

void Rope::set_Drag(float value)
{
    if (!Differs(drag, value, 0.0001f) || !Object::OperatorBool(renderer))
        return;
    drag = value;
    if (get_HasBodies())
        for (int32_t i = 0; i < get_LinkCount(); ++i)
            (*links)[i]->body->set_drag(value);
}

void Rope::set_AngularDrag(float value)
{
    if (!Differs(angularDrag, value, 0.0001f) || !Object::OperatorBool(renderer))
        return;
    angularDrag = value;
    if (get_HasBodies())
        for (int32_t i = 0; i < get_LinkCount(); ++i)
            (*links)[i]->body->set_angularDrag(value);
}

void Rope::set_ColliderWidth(float value)
{
    if (mode == RopeMode::Decoration)
    {
        colliderWidth = value;
        return;
    }
    if (RederEngine::Mathf::NearlyEqual(colliderWidth, value))
        return;
    colliderWidth = value;
    if (mode == RopeMode::StaticSmooth)
    {
        ApplyPolygonColliders();
        return;
    }
    for (int32_t i = 0; i < get_LinkCount(); ++i)
    {
        Ref<RederEngine::BoxCollider2D> box = Cast<RederEngine::BoxCollider2D>((*links)[i]->collider);
        box->set_size({value, box->get_size().y});
    }
}

void Rope::set_ColliderExtraLength(float value)
{
    const bool changed = !RederEngine::Mathf::NearlyEqual(colliderExtraLength, value);
    colliderExtraLength = value;
    if (mode == RopeMode::Decoration || mode == RopeMode::StaticSmooth)
        return;
    if (changed)
        ApplyBoxColliderShape();
}

REDER_CLASS_BEGIN(RopeLink, "", "RopeLink")
    REDER_FIELD(collider);
    REDER_FIELD(body);
    REDER_FIELD(transform);
    REDER_FIELD(length);
    REDER_METHOD(Create);
    REDER_METHOD(ConnectTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeEndJoints, "", "RopeEndJoints")
    REDER_FIELD(startJoint);
    REDER_FIELD(endJoint);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Rope, "", "Rope")
    REDER_FIELD(root);
    REDER_FIELD(path);
    REDER_FIELD(kind);
    REDER_FIELD(meshWidth);
    REDER_FIELD(colliderWidth);
    REDER_FIELD(textureLength);
    REDER_FIELD(linkLength);
    REDER_FIELD(mass);
    REDER_FIELD(angularDrag);
    REDER_FIELD(drag);
    REDER_FIELD(colliderExtraLength);
    REDER_FIELD(mode);
    REDER_FIELD(links);
    REDER_FIELD(colour);
    REDER_FIELD(grabCount);
    REDER_FIELD(renderer);
    REDER_FIELD_ACCESS(onGrab, kFieldPrivate);
    REDER_FIELD_ACCESS(onRelease, kFieldPrivate);
    REDER_FIELD(endJoints);
    REDER_FIELD(endCap);
    REDER_FIELD(startCap);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Build);
    REDER_METHOD(RefreshMesh);
    REDER_METHOD(SetSimulated);
    REDER_METHOD(Start);
    REDER_METHOD(Awake);
    REDER_METHOD(set_Kind);
    REDER_METHOD(set_Mode);
    REDER_METHOD(set_LinkLength);
    REDER_METHOD(set_MeshWidth);
    REDER_METHOD(set_TextureLength);
    REDER_METHOD(set_Color);
    REDER_METHOD(set_Mass);
    REDER_METHOD(set_Drag);
    REDER_METHOD(set_AngularDrag);
    REDER_METHOD(set_ColliderWidth);
    REDER_METHOD(set_ColliderExtraLength);
    REDER_METHOD(AttachStart);
    REDER_METHOD(AttachEnd);
    REDER_METHOD(Grab);
    REDER_METHOD(Release);
    REDER_METHOD(get_IsGrabbed);
    REDER_METHOD(IndexOfLinkBody);
    REDER_METHOD(GetLinkLength);
    REDER_METHOD(get_HasLinks);
    REDER_METHOD(get_StartPosition);
    REDER_METHOD(get_EndPosition);
    REDER_METHOD(get_ClimbMargins);
    REDER_METHOD(TryGetRopeOfLink).Out(1);
    REDER_METHOD(GetLinkIndex);
REDER_CLASS_END()
