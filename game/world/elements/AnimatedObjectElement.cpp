#include "game/world/elements/AnimatedObjectElement.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"

using RederEngine::Rigidbody2D;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

void AnimatedObjectElement::ctor()
{
    AttachedElement::ctor();
    scale = 1.0f;
    color = {0.5f, 0.5f, 0.5f, 0.5f};
}

bool AnimatedObjectElement::HasInstance()
{
    return RederEngine::Object::OperatorBool(instance);
}

Ref<Transform> AnimatedObjectElement::InstanceTransform()
{
    return instance->get_Target()->get_transform();
}

void AnimatedObjectElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    Ref<Transform> root = runtime->get_SpaceRoot();
    if (!RederEngine::Object::OperatorBool(target))
        Spawn(root, root, nullptr);
    else
        Spawn(root, target->get_TargetTransform(), target->get_Body());
}

void AnimatedObjectElement::Spawn(Ref<Transform> parent, Ref<Transform> reference, Ref<Rigidbody2D> body)
{
    if (HasInstance())
        return;
    set_enabled(false);
    instance = CreateInstance(parent, reference, body);
    // Without a prefab nothing is placed, played or handed on.
    if (!HasInstance())
        return;
    instance->Play(initialState);
    FireOutputAt(0, instance->get_Target());
    HandBodyOn();
}

Ref<Transform> AnimatedObjectElement::SpawnPreview(Ref<Transform> parent)
{
    instance = CreateInstance(parent, parent, nullptr);
    if (!HasInstance())
        return nullptr;
    ShowInitialPose();
    return InstanceTransform();
}

void AnimatedObjectElement::ShowInitialPose()
{
    Ref<PoseAnimStatePlayer> player = As<PoseAnimStatePlayer>(instance);
    if (!RederEngine::Object::OperatorBool(player) || !player->animStates || initialState < 0 || initialState >= player->animStates->get_Length())
        return;
    Ref<WeightedPicker> state = (*player->animStates)[initialState];
    Ref<PoseMeshRenderer> poseTarget = As<PoseMeshRenderer>(player->get_PoseTarget());
    if (!state || state->get_IsSilent() || !RederEngine::Object::OperatorBool(poseTarget) || !poseTarget->get_Data())
        return;
    const int32_t pose = (*state->entries)[0]->value;
    if (pose >= 0 && pose < poseTarget->get_RangeCount())
    {
        poseTarget->Play(pose);
        poseTarget->set_Time(0.0f);
        return;
    }
    const Vector3 at = get_transform()->get_position();
    const std::string message = "The initial pose of AnimatedObjectElement at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                                ") is not in its pose data: pose " + std::to_string(pose);
    RederEngine::Debug::LogError(Str(message.c_str()), this);
}

void AnimatedObjectElement::HandBodyOn()
{
    Ref<System::Array<LevelElement::Connection>> wires = GetOutputConnections(1);
    if (wires.Get() == nullptr || wires->get_Length() == 0)
        return;
    Ref<Rigidbody2D> rb = instance->GetComponent<Rigidbody2D>();
    if (!RederEngine::Object::OperatorBool(rb))
    {
        rb = instance->get_gameObject()->AddComponent<Rigidbody2D>();
        rb->set_interpolation(RederEngine::RigidbodyInterpolation2D::Interpolate);
    }
    rb->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    for (int32_t i = 0; i < wires->get_Length(); ++i)
    {
        Ref<LevelElement::Connection> wire = (*wires)[i];
        if (RederEngine::Object::OperatorBool(wire->target))
            wire->target->OnInput(wire->inputId, rb);
    }
}

Ref<AnimStatePlayer> AnimatedObjectElement::CreateInstance(Ref<Transform> parent, Ref<Transform> reference, Ref<Rigidbody2D> body)
{
    if (!RederEngine::Object::OperatorBool(prefab))
        return nullptr;
    Ref<AnimStatePlayer> clone = GameUtils::InstantiateTyped(prefab);
    Ref<Rigidbody2D> rb = clone->GetComponent<Rigidbody2D>();
    Ref<Transform> t = clone->get_Target()->get_transform();
    if (RederEngine::Object::OperatorBool(body) && RederEngine::Object::OperatorBool(rb))
    {
        t->SetParent(parent, false);
        t->set_localPosition(reference->TransformPoint({pointX, pointY, z}));
        ConnectBody(rb, body);
    }
    else
    {
        t->SetParent(reference, false);
        t->set_localPosition({pointX, pointY, z});
    }
    t->set_localRotation(localRotation);
    FaceDirection(flipX, t);
    t->set_localScale(t->get_localScale() * scale);
    clone->SetColor(color.r, color.g, color.b, color.a);
    return clone;
}

void AnimatedObjectElement::SetColor(float r, float g, float b, float a)
{
    color = {r, g, b, a};
    if (HasInstance())
        instance->SetColor(r, g, b, a);
}

void AnimatedObjectElement::FaceDirection(bool left, Ref<Transform> transform)
{
    if (left != (transform->get_localScale().x < 0.0f))
        FlipX(transform, transform->get_localScale());
}

void AnimatedObjectElement::FlipX(Ref<Transform> transform, Vector3 s)
{
    transform->set_localScale({-s.x, s.y, s.z});
}

Ref<System::Object> AnimatedObjectElement::GetSlotValue(int32_t kind)
{
    if (kind == 0)
        return HasInstance() ? Ref<System::Object>(instance->get_Target()) : nullptr;
    if (kind != 1 || !HasInstance())
        return nullptr;
    Ref<Rigidbody2D> rb = instance->GetComponent<Rigidbody2D>();
    if (!RederEngine::Object::OperatorBool(rb))
    {
        rb = instance->get_gameObject()->AddComponent<Rigidbody2D>();
        rb->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    }
    return rb;
}

void AnimatedObjectElement::ConnectBody(Ref<Rigidbody2D> body, Ref<Rigidbody2D> otherBody)
{
    Ref<RederEngine::HingeJoint2D> joint = body->get_gameObject()->AddComponent<RederEngine::HingeJoint2D>();
    joint->set_autoConfigureConnectedAnchor(false);
    joint->set_connectedBody(otherBody);
    GameUtils::AlignConnectedAnchor(joint, body);
    body->set_bodyType(RederEngine::RigidbodyType2D::Dynamic);
}

Ref<System::Object> AnimatedObjectElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    // Inputs that act on the spawned object do nothing before it exists.
    switch (inputId)
    {
    case 0:
    {
        z = Unbox<float>(value);
        if (HasInstance())
        {
            const Vector3 p = InstanceTransform()->get_localPosition();
            InstanceTransform()->set_localPosition({p.x, p.y, z});
        }
        break;
    }
    case 1:
        if (HasInstance())
            FlipX(InstanceTransform(), InstanceTransform()->get_localScale());
        break;
    case 2:
        replayNext = true;
        break;
    case kHangInput:
        Spawn(get_transform()->get_parent(), nullptr, nullptr);
        Hang(value);
        break;
    case kTintInput:
    {
        Ref<Transform> p = get_transform()->get_parent();
        Spawn(p, p, nullptr);
        const RederEngine::Color c = Unbox<RederEngine::Color>(value);
        if (HasInstance())
            instance->SetColor(c.r, c.g, c.b, c.a);
        break;
    }
    case kPoseInput:
    {
        const Vector2 pose = Unbox<Vector2>(value);
        Ref<PoseAnimStatePlayer> player = As<PoseAnimStatePlayer>(instance);
        if (!RederEngine::Object::OperatorBool(player))
            break;
        Ref<IPoseAnimator> poseTarget = player->get_PoseTarget();
        poseTarget->Play(RederEngine::Mathf::RoundHalfEvenToInteger(pose.x));
        if (Is<IPoseTimeline>(poseTarget))
            Cast<IPoseTimeline>(poseTarget)->set_Time(pose.y);
        break;
    }
    default:
        if (!HasInstance())
            break;
        if (replayNext)
        {
            replayNext = false;
            instance->PlayStateVariant(inputId - kStateInputOffset);
        }
        else
            instance->PlayState(inputId - kStateInputOffset, forcePlay);
        break;
    }
    return nullptr;
}

void AnimatedObjectElement::Hang(Ref<System::Object> value)
{
    Ref<Transform> holder = Cast<Transform>(value);
    if (!HasInstance())
        return;
    Ref<Rigidbody2D> rb = instance->GetComponent<Rigidbody2D>();
    if (!RederEngine::Object::OperatorBool(rb))
    {
        InstanceTransform()->SetParent(holder, true);
        return;
    }
    // Without a holder body there is nothing to join the object's body to.
    Ref<Rigidbody2D> other = RederEngine::Object::OperatorBool(holder) ? holder->GetComponent<Rigidbody2D>() : nullptr;
    if (RederEngine::Object::OperatorBool(other))
        ConnectBody(rb, other);
}

Vector3 AnimatedObjectElement::GetWorldPoint(Ref<LevelSpace> space)
{
    Vector3 p = AttachedElement::GetWorldPoint(space);
    p.z += z;
    return p;
}

void AnimatedObjectElement::ApplyLook(Ref<Transform> transform)
{
    transform->set_position(GetWorldPoint(nullptr));
    transform->set_rotation(GetWorldRotation(nullptr));
    const float s = RederEngine::Object::OperatorBool(prefab) ? prefab->get_Target()->get_transform()->get_localScale().x * scale : scale;
    transform->set_localScale({flipX ? -s : s, s, s});
    if (HasInstance())
        instance->SetColor(color.r, color.g, color.b, color.a);
}

REDER_CLASS_BEGIN(AnimatedObjectElement, "", "AnimatedObjectElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(prefab);
    REDER_FIELD(instance);
    REDER_FIELD(flipX);
    REDER_FIELD(forcePlay);
    REDER_FIELD(initialState);
    REDER_FIELD(z);
    REDER_FIELD(scale);
    REDER_FIELD(color);
    REDER_FIELD(link);
    REDER_FIELD(replayNext);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Spawn);
    REDER_METHOD(get_Color);
    REDER_METHOD(SetColor);
    REDER_METHOD(get_Instance);
    REDER_METHOD(FaceDirection);
    REDER_METHOD(FlipX);
    REDER_METHOD(CreateInstance);
    REDER_METHOD(get_Link);
    REDER_METHOD(set_Link);
    REDER_METHOD(GetSlotValue);
    REDER_METHOD(ConnectBody);
    REDER_METHOD(OnInput);
    REDER_METHOD(GetWorldPoint);
    REDER_METHOD(ApplyLook);
    REDER_METHOD(SpawnPreview);
    REDER_METHOD(ShowInitialPose);
REDER_CLASS_END()
