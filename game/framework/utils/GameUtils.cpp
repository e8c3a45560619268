#include "game/framework/utils/GameUtils.h"

#include <cmath>
#include "api/animation/Animation.h"
#include "api/core/Application.h"
#include "api/core/Gizmos.h"
#include "api/ui/RectTransformUtility.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using RederEngine::Matrix4x4;
using RederEngine::Quaternion;
using RederEngine::Ray;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
void RequireGameUtilsArgument(const void* argument, const char* name)
{
    if (argument == nullptr)
        ThrowNew<System::NullReferenceException>(System::String::Concat(Str("GameUtils: no "), Str(name)));
}
} // namespace

bool TransformTreeEnumerator::MoveNext()
{
    if (pending.Get() == nullptr)
    {
        pending = New<System::Collections::Generic::List<Transform>>();
        pending->Add(root);
    }
    const int32_t count = pending->get_Count();
    if (count == 0)
    {
        current = nullptr;
        return false;
    }
    current = (*pending)[count - 1];
    pending->RemoveAt(count - 1);
    // Children go on in reverse so that the first child comes out next.
    for (int32_t i = current->get_childCount() - 1; i >= 0; --i)
        pending->Add(current->GetChild(i));
    return true;
}

void TransformTreeEnumerator::Reset()
{
    ThrowNew<System::NotSupportedException>(Str("The transform sequence cannot be reset."));
}

Ref<TransformTreeEnumerator> TransformTree::GetEnumerator()
{
    Ref<TransformTreeEnumerator> walk = New<TransformTreeEnumerator>();
    walk->root = root;
    return walk;
}

void GameUtils::Statics::cctor(Statics& statics)
{
    statics.contacts = System::Array<RederEngine::ContactPoint2D>::New(kSharedContactCount);
}

Ref<TransformTree> GameUtils::SelfAndDescendants(Ref<Transform> root)
{
    Ref<TransformTree> tree = New<TransformTree>();
    tree->root = root;
    return tree;
}

Vector2 GameUtils::GetColliderOffset(Ref<RederEngine::Collider2D> collider)
{
    return collider->get_offset();
}

void GameUtils::SetColliderOffset(Ref<RederEngine::Collider2D> collider, float x, float y)
{
    collider->set_offset(Vector2{x, y});
}

int32_t GameUtils::GetContacts(Ref<RederEngine::Collision2D> collision, Ref<System::Array<RederEngine::ContactPoint2D>>& contacts)
{
    RequireGameUtilsArgument(collision.Get(), "collision");
    contacts = StaticsOf<GameUtils>().contacts;
    return collision->GetContacts(contacts);
}

int32_t GameUtils::GetBodyContacts(Ref<RederEngine::Rigidbody2D> body, Ref<System::Array<RederEngine::ContactPoint2D>>& contacts)
{
    RequireGameUtilsArgument(body.Get(), "body");
    contacts = StaticsOf<GameUtils>().contacts;
    return body->GetContacts(contacts);
}

void GameUtils::SetLayerRecursively(Ref<Transform> transform, int32_t layer)
{
    transform->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursively(transform->GetChild(i), layer);
}

Vector2 GameUtils::GetBodyPosition(Ref<RederEngine::Rigidbody2D> body)
{
    return body->get_position();
}

Matrix4x4 GameUtils::SetMatrixPosition(Matrix4x4 m, Vector3 p)
{
    m.e03 = p.x;
    m.e13 = p.y;
    m.e23 = p.z;
    return m;
}

Vector2 GameUtils::TransformPoint2D(Matrix4x4 m, float x, float y)
{
    return {m.e00 * x + m.e01 * y + m.e03, m.e10 * x + m.e11 * y + m.e13};
}

void GameUtils::TransformPoint2D(Matrix4x4 m, Vector2& point)
{
    point = TransformPoint2D(m, point.x, point.y); // both from the incoming x and y
}

void GameUtils::MultiplyRotation(Matrix4x4 a, Matrix4x4& b)
{
    const float* ac[3] = {&a.e00, &a.e01, &a.e02}; // columns, each e0c, e1c, e2c, e3c
    const float* bc[3] = {&b.e00, &b.e01, &b.e02};
    Matrix4x4& product = StaticsOf<GameUtils>().rotationScratch;
    product = b;
    float* pc[3] = {&product.e00, &product.e01, &product.e02};
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            pc[j][i] = ac[0][i] * bc[j][0] + ac[1][i] * bc[j][1] + ac[2][i] * bc[j][2];
    b = product;
}

Quaternion GameUtils::RotationZ(float angle)
{
    return Quaternion{0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
}

void GameUtils::SetLocalAngleZ(Ref<Transform> transform, float angle)
{
    transform->set_localRotation(RotationZ(angle));
}

float GameUtils::GetAngleZ(Ref<Transform> transform)
{
    const Quaternion rotation = transform->get_localRotation();
    return 2.0f * std::atan2(rotation.z, rotation.w);
}

void GameUtils::SetLocalAngleX(Ref<Transform> transform, float angle)
{
    transform->set_localEulerDegrees(Vector3{angle * Quaternion::kRadiansToDegrees, 0.0f, 0.0f});
}

void GameUtils::SetLocalAngleY(Ref<Transform> transform, float angle)
{
    transform->set_localEulerDegrees(Vector3{0.0f, angle * Quaternion::kRadiansToDegrees, 0.0f});
}

void GameUtils::SetAlpha(Ref<RederEngine::UI::Graphic> graphic, float alpha)
{
    RequireGameUtilsArgument(graphic.Get(), "graphic");
    RederEngine::Color colour = graphic->GetColor();
    colour.a = alpha;
    graphic->SetColor(colour);
}

bool GameUtils::ScreenToRectPoint(Ref<RederEngine::RectTransform> rect, Vector2 screenPoint, Ref<RederEngine::Camera> camera, Vector2& local)
{
    return RederEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local);
}

void GameUtils::DrawTrajectory(Vector3 start, Vector3 velocity, Vector3 gravity, float step, float duration)
{
    // A step that does not advance would never end.
    if (!(step > 0.0f))
        return;
    const auto at = [&](float t) { return start + velocity * t + gravity * (t * t * 0.5f); };
    float t = step;
    if (!(t < duration))
        return;
    Vector3 previous = at(t);
    for (t += step; t < duration; t += step)
    {
        const Vector3 next = at(t);
        RederEngine::Gizmos::DrawLine(previous, next);
        previous = next;
    }
}

Ref<RederEngine::AnimationState> GameUtils::PlayAnimation(Ref<RederEngine::Animation> animation, Ref<System::String> name)
{
    RequireGameUtilsArgument(animation.Get(), "animation");
    return animation->Play(name) ? animation->get_Item(name) : nullptr;
}

Ref<RederEngine::AnimationState> GameUtils::CrossFadeAnimation(Ref<RederEngine::Animation> animation, Ref<System::String> name, float fade)
{
    RequireGameUtilsArgument(animation.Get(), "animation");
    animation->CrossFade(name, fade);
    return animation->get_Item(name);
}

void GameUtils::SetLocalZ(Ref<Transform> transform, float z)
{
    Vector3 position = transform->get_localPosition();
    position.z = z;
    transform->set_localPosition(position);
}

void GameUtils::AlignConnectedAnchor(Ref<RederEngine::AnchoredJoint2D> joint, Ref<RederEngine::Rigidbody2D> body)
{
    const Vector2 anchor = joint->get_anchor();
    const Vector3 world = body->get_transform()->TransformPoint(Vector3{anchor.x, anchor.y, 0.0f});
    Ref<Transform> connected = joint->get_connectedBody()->get_transform();
    const Vector3 local = connected->InverseTransformPoint(world);
    const Vector3 scale = connected->get_localScale();
    joint->set_connectedAnchor(Vector2{local.x / scale.x, local.y / scale.y});
}

Ray GameUtils::RayToWorld(Ref<Transform> transform, Ray ray)
{
    return Ray{transform->TransformPoint(ray.m_Origin), transform->TransformDirection(ray.m_Direction)};
}

Ray GameUtils::RayToLocal(Ref<Transform> transform, Ray ray)
{
    return Ray{transform->InverseTransformPoint(ray.m_Origin), transform->InverseTransformDirection(ray.m_Direction)};
}

Vector2 GameUtils::RayPlaneLocal(Ref<Transform> transform, Ray ray)
{
    const Vector3 crossing = RayPlanePoint(RayToLocal(transform, ray));
    return {crossing.x, crossing.y};
}

Vector3 GameUtils::RayPlanePoint(Ray ray)
{
    return ray.m_Origin - ray.m_Direction * (ray.m_Origin.z / ray.m_Direction.z);
}

Ref<RederEngine::Object> GameUtils::InstantiateAsset(Ref<System::String> name)
{
    return RederEngine::Object::Instantiate(LoadAssetByName<RederEngine::Object>(name));
}

void GameUtils::DestroyObject(Ref<RederEngine::Object> object)
{
    RederEngine::Object::Destroy(object);
}

void GameUtils::DestroyChildren(Ref<Transform> transform)
{
    // Collected first: the engine may drop a destroyed child from the list at once.
    const int32_t count = transform->get_childCount();
    Ref<System::Array<RederEngine::GameObject>> children = System::Array<RederEngine::GameObject>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*children)[i] = transform->GetChild(i)->get_gameObject();
    for (int32_t i = 0; i < count; ++i)
        DestroyObject((*children)[i]);
}

void GameUtils::Quit()
{
    RederEngine::Application::Quit(0);
}

REDER_CLASS_BEGIN(TransformTreeEnumerator, "", "TransformTreeEnumerator")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_FIELD_ACCESS(root, kFieldPrivate);
    REDER_FIELD_ACCESS(pending, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TransformTree, "", "TransformTree")
    REDER_FIELD_ACCESS(root, kFieldPrivate);
    REDER_METHOD(GetEnumerator);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameUtils, "", "GameUtils")
    REDER_STATICS();
    REDER_STATIC_FIELD(contacts);
    REDER_STATIC_FIELD(rotationScratch);
    REDER_METHOD(SelfAndDescendants);
    REDER_METHOD(GetColliderOffset);
    REDER_METHOD(SetColliderOffset);
    REDER_METHOD(GetContacts).Out(1);
    REDER_METHOD(GetBodyContacts).Out(1);
    REDER_METHOD(SetLayerRecursively);
    REDER_METHOD(GetBodyPosition);
    REDER_METHOD(RectSize);
    REDER_METHOD(SetMatrixPosition);
    REDER_METHOD(GetMatrixPosition);
    REDER_METHOD(GetMatrixZ);
    REDER_STATIC_METHOD_SIGNATURE(TransformPoint2D, Vector2(Matrix4x4, float, float));
    REDER_METHOD(MultiplyRotation);
    REDER_METHOD(RotationZ);
    REDER_METHOD(SetLocalAngleZ);
    REDER_METHOD(GetAngleZ);
    REDER_METHOD(SetLocalAngleX);
    REDER_METHOD(SetLocalAngleY);
    REDER_METHOD(SetLocalZ);
    REDER_METHOD(SetAlpha);
    REDER_METHOD(ScreenToRectPoint);
    REDER_METHOD(DrawTrajectory);
    REDER_METHOD(PlayAnimation);
    REDER_METHOD(CrossFadeAnimation);
    REDER_METHOD(AlignConnectedAnchor);
    REDER_METHOD(RayToWorld);
    REDER_METHOD(RayToLocal);
    REDER_METHOD(RayPlaneLocal);
    REDER_METHOD(RayPlanePoint);
    REDER_METHOD(InstantiateAsset);
    REDER_METHOD(DestroyObject);
    REDER_METHOD(Destroy);
    REDER_METHOD(DestroyFrom);
    REDER_METHOD(DestroyChildren);
    REDER_METHOD(Quit);
REDER_CLASS_END()
