// The rope's end attachments, caps, grab counter and link lookups.
#include "game/characters/ropes/Rope.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/ropes/RopeKind.h"

using RederEngine::GameObject;
using RederEngine::HingeJoint2D;
using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr int32_t kCapTriangles[6] = {0, 2, 1, 0, 3, 2};

Ref<HingeJoint2D> AddEndHinge(Ref<RopeLink> link, Ref<Rigidbody2D> target)
{
    Ref<HingeJoint2D> joint = link->body->get_gameObject()->AddComponent<HingeJoint2D>();
    joint->set_autoConfigureConnectedAnchor(false);
    joint->set_connectedBody(target);
    return joint;
}
} // namespace

void Rope::AttachStart(Ref<Transform> reference, Ref<Rigidbody2D> target, bool atCurrentPlace, Vector2 offset)
{
    if (endJoints.Get() == nullptr)
        endJoints = New<RopeEndJoints>();
    Ref<RopeLink> first = GetLink(0);
    Ref<HingeJoint2D> joint = AddEndHinge(first, target);
    if (atCurrentPlace)
        joint->set_connectedAnchor(target->GetPoint(first->body->get_position()));
    else
    {
        SetConnectedAnchorFromReference(joint, reference, target, offset);
        Ref<RopeKind> found = FindKind();
        if (found.Get() != nullptr && found->HasCapFlag(RopeKind::kStartCap) && Object::OperatorBool(reference))
            startCap = CreateCap(reference, offset, CreateCapQuadMesh(1, 1), true);
    }
    endJoints->startJoint = joint;
}

Ref<HingeJoint2D> Rope::AttachEnd(Ref<Transform> reference, Ref<Rigidbody2D> target, bool atCurrentPlace, Vector2 offset)
{
    if (endJoints.Get() == nullptr)
        endJoints = New<RopeEndJoints>();
    Ref<RopeLink> last = GetLink(get_LinkCount() - 1);
    Ref<HingeJoint2D> joint = AddEndHinge(last, target);
    const Vector2 anchor{0.0f, last->length};
    joint->set_anchor(anchor);
    if (atCurrentPlace)
        joint->set_connectedAnchor(target->GetPoint(last->body->GetRelativePoint(anchor)));
    else
    {
        SetConnectedAnchorFromReference(joint, reference, target, offset);
        Ref<RopeKind> found = FindKind();
        if (found.Get() != nullptr && found->HasCapFlag(RopeKind::kEndCap) && Object::OperatorBool(reference))
            endCap = CreateCap(reference, offset, CreateCapQuadMesh(1, 0), false);
    }
    endJoints->endJoint = joint;
    return joint;
}

void Rope::SetConnectedAnchorFromReference(Ref<RederEngine::AnchoredJoint2D> joint, Ref<Transform> reference, Ref<Rigidbody2D> target, Vector2 offset)
{
    if (!Object::OperatorBool(target) || !Object::OperatorBool(reference))
        RederEngine::Debug::Log(Str("Rope end attached without a target body or a reference transform"));
    else if (!Object::OperatorEquals(reference->get_gameObject(), target->get_gameObject()))
    {
        const Vector3 world = reference->TransformPoint({offset.x, offset.y, 0.0f});
        const Vector3 local = target->get_transform()->InverseTransformPoint(world);
        offset = {local.x, local.y};
    }
    joint->set_connectedAnchor(offset);
}

Ref<RederEngine::Mesh> Rope::CreateCapQuadMesh(int32_t cellU, int32_t cellV)
{
    Ref<RederEngine::Mesh> mesh = New<RederEngine::Mesh>();
    const float q = textureLength * 0.25f;
    auto vertices = System::Array<Vector3>::New(4);
    (*vertices)[0] = {-q, -q, 0.0f};
    (*vertices)[1] = {q, -q, 0.0f};
    (*vertices)[2] = {q, q, 0.0f};
    (*vertices)[3] = {-q, q, 0.0f};
    const float u = static_cast<float>(cellU) / 2.0f, v = static_cast<float>(cellV) / 2.0f;
    auto uvs = System::Array<Vector2>::New(4);
    (*uvs)[0] = {u, v};
    (*uvs)[1] = {u + 0.5f, v};
    (*uvs)[2] = {u + 0.5f, v + 0.5f};
    (*uvs)[3] = {u, v + 0.5f};
    auto triangles = System::Array<int32_t>::New(6);
    auto normals = System::Array<Vector3>::New(4);
    for (int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = kCapTriangles[i];
    for (int32_t i = 0; i < 4; ++i)
        (*normals)[i] = {0.0f, 0.0f, -1.0f};
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_triangles(triangles);
    mesh->set_normals(normals);
    Ref<RopeKind> found = FindKind();
    if (found.Get() != nullptr && found->vertexColors)
    {
        auto colours = System::Array<RederEngine::Color>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*colours)[i] = colour;
        mesh->set_colors(colours);
    }
    return mesh;
}

Ref<Transform> Rope::CreateCap(Ref<Transform> reference, Vector2 offset, Ref<RederEngine::Mesh> mesh, bool atStart)
{
    Ref<RopeLink> link = atStart ? GetLink(0) : GetLink(get_LinkCount() - 1);
    Ref<GameObject> cap = New<GameObject>(Str(atStart ? "StartCap" : "EndCap"));
    Ref<Transform> transform = cap->get_transform();
    transform->SetParent(reference, false);
    const float z = link->transform->get_position().z - 0.01f - reference->get_position().z;
    transform->set_localPosition({offset.x, offset.y, z});
    // Pointing away from the rope.
    const Vector3 up = link->get_Up();
    transform->set_upDirection(atStart ? Vector3{-up.x, -up.y, -up.z} : up);
    Ref<RopeKind> found = FindKind();
    cap->AddComponent<RederEngine::MeshRenderer>()->set_material(found->material);
    cap->AddComponent<RederEngine::MeshFilter>()->set_sharedMesh(mesh);
    return transform;
}

void Rope::Grab(Ref<Rigidbody2D> body)
{
    if (grabCount <= 0 && onGrab.Get() != nullptr)
        onGrab->Invoke(body);
    ++grabCount;
}

void Rope::Release(Ref<Rigidbody2D> body)
{
    if (grabCount > 0 && onRelease.Get() != nullptr)
        onRelease->Invoke(body);
    --grabCount;
}

int32_t Rope::IndexOfLinkBody(Ref<Rigidbody2D> body)
{
    for (int32_t i = 0; i < get_LinkCount(); ++i)
        if (Object::OperatorEquals(GetLink(i)->body, body))
            return i;
    return -1;
}

Vector3 Rope::get_StartPosition()
{
    return GetLink(0)->transform->get_position();
}

Vector3 Rope::get_EndPosition()
{
    Ref<RopeLink> last = GetLink(get_LinkCount() - 1);
    const Vector3 at = last->transform->get_position(), up = last->get_Up();
    return {at.x + up.x * last->length, at.y + up.y * last->length, at.z + up.z * last->length};
}

Vector3 Rope::get_ClimbMargins()
{
    Ref<RopeKind> found = FindKind();
    return {found->topMargin, found->sideMargin, found->bottomMargin};
}

bool Rope::TryGetRopeOfLink(Ref<Transform> transform, Ref<Rope>& rope)
{
    rope = nullptr;
    Ref<Transform> parent = transform->get_parent();
    if (!Object::OperatorBool(parent))
        return false;
    rope = parent->GetComponent<Rope>();
    return Object::OperatorBool(rope);
}

int32_t Rope::GetLinkIndex(Ref<Rope> rope, Ref<Transform> transform)
{
    Ref<Transform> parent = transform->get_parent();
    if (!Object::OperatorBool(parent) || !Object::OperatorEquals(parent->get_gameObject(), rope->get_gameObject()))
        return -1;
    int32_t index = -1;
    return System::Int32::TryParse(transform->get_gameObject()->get_name(), index) ? index : -1;
}
