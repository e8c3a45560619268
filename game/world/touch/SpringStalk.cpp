#include "game/world/touch/SpringStalk.h"
#include "game/world/touch/IStalkOwner.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Gizmos.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/ModeComponent.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/timing/WaitAction.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
Vector2 Flat(Vector3 v)
{
    return {v.x, v.y};
}

void PlaceAtRest(const Ref<RederEngine::Transform>& transform, float y)
{
    transform->set_localPosition({0.0f, y, 0.0f});
    transform->set_localScale({1.0f, 1.0f, 1.0f});
    transform->set_localRotation(RederEngine::Quaternion::get_identity());
}

Ref<System::Array<Vector2>> Path(std::initializer_list<Vector2> points)
{
    Ref<System::Array<Vector2>> path = System::Array<Vector2>::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (const Vector2& p : points)
        (*path)[i++] = p;
    return path;
}
} // namespace

Ref<IPoseAnimator> SpringStalkPart::get_Target()
{
    return RederEngine::Object::OperatorBool(component) ? As<IPoseAnimator>(component) : nullptr;
}

Ref<IPoseAnimator> SpringStalkPart::get_Overlay()
{
    return RederEngine::Object::OperatorBool(overlay) ? As<IPoseAnimator>(overlay) : nullptr;
}

Ref<RederEngine::Transform> SpringStalkPart::get_Transform()
{
    return RederEngine::Object::OperatorBool(component) ? component->get_transform() : nullptr;
}

void SpringStalkHead::ctor()
{
    speedScale = 1.0f;
}

Ref<System::Array<Vector2>> SpringStalkHead::DefaultPath()
{
    Ref<System::Array<Vector2>>& path = StaticsOf<SpringStalkHead>().defaultPath;
    if (path.Get() == nullptr)
        path = Path({{-0.3f, 0.0f}, {0.3f, 0.0f}, {0.3f, SpringStalk::kHeadLength}, {-0.3f, SpringStalk::kHeadLength}});
    return path;
}

float SpringStalkHead::PlayClips(Ref<System::Array<int32_t>> ids, bool crossFade, float speed)
{
    if (ids.Get() == nullptr || ids->get_Length() == 0 || parts.Get() == nullptr || parts->get_Length() < 2)
    {
        RederEngine::Debug::LogError(Str("SpringStalkHead: a clip list and at least two parts are needed; nothing plays"));
        return 0.0f;
    }
    const int32_t clip = (*ids)[variant];
    for (int32_t i = 0; i < parts->get_Length(); ++i)
    {
        Ref<IPoseAnimator> target = (*parts)[i]->get_Target();
        if (target.Get() == nullptr)
            continue;
        if (crossFade)
            target->PlayBlended(clip, kCrossFade);
        else
            target->Play(clip);
        if (Ref<PosePlayEntry> entry = target->get_CurrentEntry())
            entry->range->set_speed(speed);
    }
    Ref<IPoseAnimator> first = (*parts)[1]->get_Target();
    if (first.Get() == nullptr || first->get_CurrentEntry().Get() == nullptr)
        return 0.0f;
    Ref<IPoseTimeline> timeline = As<IPoseTimeline>(Cast<System::Object>(first));
    const float rate = timeline.Get() != nullptr ? static_cast<float>(timeline->get_FrameRate()) : static_cast<float>(PoseMeshRenderer::kFrameRate);
    return first->get_CurrentEntry()->range->get_Length() / (rate * speed);
}

float SpringStalkHead::PlayGrow(float speed)
{
    const int32_t variants = CollectionUtil::LengthOrZero(growClips);
    variant = RederEngine::Random::Range(0, variants > 0 ? variants : 1);
    const float seconds = PlayClips(growClips, false, speed);
    for (int32_t i = 0; parts.Get() != nullptr && secondLayerClips.Get() != nullptr && secondLayerClips->get_Length() > 0 && i < parts->get_Length(); ++i)
    {
        Ref<IPoseAnimator> overlay = (*parts)[i]->get_Overlay();
        if (overlay.Get() == nullptr)
            continue;
        overlay->Play((*secondLayerClips)[variant]);
        if (Ref<PosePlayEntry> entry = overlay->get_CurrentEntry())
            entry->range->set_speed(speed);
    }
    if (pendingWait.Get() != nullptr)
        pendingWait->Stop();
    pendingWait = nullptr;
    if (RederEngine::Object::OperatorBool(glow))
        glow->set_enabled(true);
    return seconds;
}

float SpringStalkHead::PlayWither()
{
    return PlayClips(witherClips, false, kWitherSpeed);
}

void SpringStalkHead::SetTint(RederEngine::Color colour)
{
    for (int32_t i = 0; parts.Get() != nullptr && i < parts->get_Length(); ++i)
        if (Ref<IPoseAnimator> target = (*parts)[i]->get_Target())
            target->SetColor(colour.r, colour.g, colour.b, colour.a);
}

void SpringStalkHead::SetShape(Ref<System::Array<Vector2>> points)
{
    if (RederEngine::Object::OperatorBool(shape))
        shape->SetPath(0, points);
}

// The collider keeps a path it is given no points for: dropping the paths clears it.
void SpringStalkHead::ClearShape()
{
    if (RederEngine::Object::OperatorBool(shape))
        shape->set_pathCount(0);
}

void SpringStalkHead::RestoreShape()
{
    SetShape(DefaultPath());
}

void SpringStalkHead::Flicker()
{
    if (RederEngine::Object::OperatorBool(glow))
        glow->set_enabled(false);
    if (pendingWait.Get() != nullptr)
        pendingWait->Stop();
    Ref<SpringStalkHead> self(this);
    pendingWait = WaitAction::CallAfter(System::Action::FromLambda([self] {
                                            if (RederEngine::Object::OperatorBool(self) && RederEngine::Object::OperatorBool(self->glow))
                                                self->glow->set_enabled(true);
                                        }),
                                        kFlickerSeconds);
}

float SpringStalkHead::FirstPartTime()
{
    if (parts.Get() == nullptr || parts->get_Length() == 0)
        return 0.0f;
    Ref<IPoseAnimator> target = (*parts)[0]->get_Target();
    Ref<IPoseTimeline> timeline = target.Get() != nullptr ? As<IPoseTimeline>(Cast<System::Object>(target)) : nullptr;
    return timeline.Get() != nullptr ? timeline->get_Time() : 0.0f;
}

void SpringStalkHead::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    Ref<KindTag> tag;
    if (!ObjectKindTable::get_Instance()->RelatesObject(other, 0, tag))
        return;
    Ref<RederEngine::Transform> parent = root->get_parent();
    Ref<SpringStalk> stalk = RederEngine::Object::OperatorBool(parent) ? parent->GetComponent<SpringStalk>() : nullptr;
    if (RederEngine::Object::OperatorBool(stalk))
        stalk->NotifyFinished();
}

void SpringStalkHead::Reset()
{
    if (colliders.Get() == nullptr || colliders->get_Length() == 0)
        return;
    Ref<RederEngine::PolygonCollider2D> polygon = As<RederEngine::PolygonCollider2D>((*colliders)[0]);
    if (RederEngine::Object::OperatorBool(polygon))
        polygon->SetPath(0, Path({{0.0f, 1.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}, {0.0f, 0.0f}}));
}

void SpringStalkHead::OnDrawGizmos()
{
    RederEngine::Gizmos::set_color({1.0f, 1.0f, 1.0f, 0.2f});
    RederEngine::Gizmos::set_matrix(root->get_localToWorldMatrix());
    RederEngine::Gizmos::DrawCube({bounds.m_XMin + bounds.m_Width * 0.5f, bounds.m_YMin + bounds.m_Height * 0.5f, 0.0f}, {bounds.m_Width, bounds.m_Height, 0.0f});
    RederEngine::Gizmos::set_matrix(RederEngine::Matrix4x4::get_identity());
}

void StalkTween::ctor(Ref<SpringStalk> owner, int32_t setting, float seconds, float length)
{
    TimedAction::ctor(seconds);
    EaseKind = 2;
    stalk = owner;
    kind = setting;
    growLength = length;
}

void StalkTween::Apply(float, float progress)
{
    if (!RederEngine::Object::OperatorBool(stalk) || !RederEngine::Object::OperatorBool(stalk->springA))
    {
        Stop();
        return;
    }
    stalk->ApplyTween(kind, progress, growLength);
}

Ref<SpringStalk> SpringStalk::Create(Ref<System::Object> owner, Ref<SpringStalkHead> prefab)
{
    Ref<RederEngine::GameObject> made = New<RederEngine::GameObject>(Str("SpringStalk"));
    Ref<SpringStalk> stalk = made->AddComponent<SpringStalk>();
    stalk->Init(owner, prefab);
    return stalk;
}

void SpringStalk::Init(Ref<System::Object> stalkOwner, Ref<SpringStalkHead> headPrefab)
{
    released = false;
    prefab = headPrefab;
    owner = stalkOwner;
    handle = New<StalkHandle>();
    handle->stalk = this;
    self = get_transform();
    head = Cast<SpringStalkHead>(RederEngine::Object::Instantiate(headPrefab, self, false));
    head->get_transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    Ref<RederEngine::GameObject> headObject = head->get_gameObject();
    head->body = headObject->AddComponent<RederEngine::Rigidbody2D>();
    head->body->set_drag(0.02f);
    head->body->set_angularDrag(0.1f);
    head->body->set_gravityScale(0.0f);
    headObject->set_layer(kStalkLayer);
    Ref<RederEngine::Transform> headRoot = RederEngine::Object::OperatorBool(head->root) ? head->root : head->get_transform();
    for (int32_t i = 0; i < headRoot->get_childCount(); ++i)
        headRoot->GetChild(i)->get_gameObject()->set_layer(kStalkLayer);
    springA = headObject->AddComponent<RederEngine::SpringJoint2D>();
    springB = headObject->AddComponent<RederEngine::SpringJoint2D>();
    for (const Ref<RederEngine::SpringJoint2D>& spring : {springA, springB})
    {
        spring->set_autoConfigureDistance(false);
        spring->set_autoConfigureConnectedAnchor(false);
        spring->set_dampingRatio(kDamping);
        spring->set_distance(0.0f);
    }
    springA->set_frequency(1.5f);
    springB->set_frequency(1.0f);
}

float SpringStalk::SetDirection(Vector3 from, Vector3 to)
{
    const Vector3 span = to - from;
    const float length = span.get_length();
    direction = span * (1.0f / length);
    hasDirection = true;
    set_enabled(true);
    released = false;
    growTime = RederEngine::Time::get_time();
    return length;
}

void SpringStalk::GrowFree(Vector3 from, Vector3 to)
{
    free = true;
    const float length = SetDirection(from, to);
    head->ClearShape();
    attached = false;
    self->set_localPosition(from);
    self->set_upDirection(direction);
    head->body->set_mass(kHeadMass);
    PlaceHead(-length);
    const Vector2 base = Flat(self->get_position());
    springB->set_connectedBody(nullptr);
    springB->set_connectedAnchor(base + Flat(direction) * length);
    springB->set_anchor({0.0f, kHeadLength});
    springA->set_connectedBody(nullptr);
    springA->set_connectedAnchor(base);
    springA->set_anchor({0.0f, 0.0f});
    springA->set_distance(0.0f);
    head->PlayGrow(kGrowSpeed);
    StartDampingTween();
    RunAction(New<StalkTween>(this, StalkTween::kDistance, kGrowSeconds, length));
}

void SpringStalk::Attach(Ref<RederEngine::Rigidbody2D> target, Vector3 from, Vector3 to, float value1, float value2)
{
    if (!RederEngine::Object::OperatorBool(target))
    {
        RederEngine::Debug::LogError(Str("SpringStalk: cannot attach to a body that is gone; the stalk is left as it was"));
        return;
    }
    free = false;
    SetDirection(from, to);
    attachValue1 = value1;
    attachValue2 = value2;
    head->SetTint(GameConfig::HidesPieces() ? kHiddenTint : kShownTint);
    head->ClearShape();
    head->RestoreShape();
    attached = true;
    self->set_localPosition(from);
    self->set_upDirection(direction);
    Ref<RederEngine::Transform> bodyTransform = target->get_transform();
    const Vector3 local = bodyTransform->InverseTransformPoint(from);
    const Vector3 localDir = bodyTransform->InverseTransformDirection(direction);
    attachedTransform = bodyTransform;
    const float mass = target->get_mass();
    head->body->set_mass(mass < kHeadMass ? mass : kHeadMass);
    springA->set_connectedBody(target);
    springA->set_connectedAnchor(Flat(local));
    springA->set_distance(0.0f);
    springB->set_connectedBody(target);
    springB->set_connectedAnchor(Flat(local + localDir * (kHeadLength / bodyTransform->get_lossyScale().x)));
    springB->set_anchor({0.0f, kHeadLength});
    PlaceHead(-kHeadLength);
    head->PlayGrow(kGrowSpeed);
    StartDampingTween();
}

void SpringStalk::PlaceHead(float y)
{
    PlaceAtRest(RederEngine::Object::OperatorBool(head->root) ? head->root : head->get_transform(), y);
}

void SpringStalk::StartDampingTween()
{
    RunAction(New<StalkTween>(this, StalkTween::kDamping, kDampingSeconds, 0.0f));
}

void SpringStalk::ApplyTween(int32_t kind, float progress, float length)
{
    if (kind == StalkTween::kDistance)
    {
        springA->set_distance((length - kHeadLength) * progress * 0.8f);
        return;
    }
    springA->set_dampingRatio(kDamping + 0.27999997f * progress);
    tension = progress;
}

void SpringStalk::Release()
{
    if (released)
        return;
    released = true;
    head->body->set_velocity({0.0f, 0.0f});
    head->body->set_mass(kReleasedMass);
    head->ClearShape();
    const float seconds = head->PlayWither();
    Ref<SpringStalk> stalk(this);
    action = WaitAction::CallAfter(System::Action::FromLambda([stalk] {
                                       if (RederEngine::Object::OperatorBool(stalk))
                                           stalk->Removed();
                                   }),
                                   seconds);
    set_enabled(false);
}

void SpringStalk::Removed()
{
    if (owner.Get() != nullptr)
        Cast<IStalkOwner>(owner)->StalkRemoved(this);
}

void SpringStalk::StopAction()
{
    if (action.Get() != nullptr)
        action->Stop();
    action = nullptr;
}

void SpringStalk::RunAction(Ref<GameAction> next)
{
    next->Start();
    action = next;
}

void SpringStalk::NotifyFinished()
{
    if (owner.Get() != nullptr)
        Cast<IStalkOwner>(owner)->StalkFinished(this);
}

void SpringStalk::ParentHere(Ref<RederEngine::Component> item)
{
    Ref<RederEngine::Transform> transform = item->get_transform();
    transform->SetParent(self, false);
    transform->set_localPosition({0.0f, 0.0f, 0.0f});
}

void SpringStalk::Update()
{
    if (!RederEngine::Object::OperatorBool(springA))
    {
        if (!free)
            NotifyFinished();
        return;
    }
    Ref<RederEngine::Rigidbody2D> connected = springA->get_connectedBody();
    const bool bodyAlive = RederEngine::Object::OperatorBool(connected);
    Vector2 anchor = springA->get_connectedAnchor();
    if (bodyAlive && RederEngine::Object::OperatorBool(attachedTransform))
        anchor = connected->GetRelativePoint(anchor * attachedTransform->get_lossyScale().x);
    SetPartPosition(1, anchor);
    if (free)
        return;
    if (!bodyAlive || ((1 << connected->get_gameObject()->get_layer()) & kAllowedLayers) == 0)
        NotifyFinished();
}

void SpringStalk::SetPartPosition(int32_t index, Vector2 point)
{
    if (head->parts.Get() == nullptr || head->parts->get_Length() <= index)
        return;
    Ref<RederEngine::Transform> transform = (*head->parts)[index]->get_Transform();
    if (RederEngine::Object::OperatorBool(transform))
        transform->set_position({point.x, point.y, 0.0f});
}

void SpringStalk::SetHeadPoints(float x, float y)
{
    SetPartPosition(1, {x, y});
    SetPartPosition(2, {x, y});
}

Ref<ModeComponent> SpringStalk::get_ModeComponent()
{
    return GameDirector::get_Instance()->get_ModeComponent();
}

Ref<RederEngine::Rigidbody2D> SpringStalk::get_HeadBody()
{
    return head->body;
}

float SpringStalk::get_SpeedScale()
{
    return head->speedScale;
}

Ref<RederEngine::PolygonCollider2D> SpringStalk::get_Shape()
{
    return head->shape;
}

float SpringStalk::Elapsed(float& started)
{
    started = growTime;
    return RederEngine::Time::get_time() - growTime;
}

Vector3 SpringStalk::get_Position()
{
    return self->get_position();
}

Vector3 SpringStalk::get_Tip()
{
    return get_Position() + self->get_upDirection() * (kHeadLength * 0.8f);
}

REDER_CLASS_BEGIN(SpringStalkPart, "", "SpringStalkPart")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(component);
    REDER_FIELD(overlay);
    REDER_METHOD(get_Target);
    REDER_METHOD(get_Overlay);
    REDER_METHOD(get_Transform);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpringStalkHead, "", "SpringStalkHead")
    REDER_STATICS();
    REDER_STATIC_FIELD(defaultPath);
    REDER_FIELD(root);
    REDER_FIELD(parts);
    REDER_FIELD(colliders);
    REDER_FIELD(bounds);
    REDER_FIELD(body);
    REDER_FIELD(shape);
    REDER_FIELD(speedScale);
    REDER_FIELD(witherClips);
    REDER_FIELD(secondLayerClips);
    REDER_FIELD(growClips);
    REDER_FIELD(variant);
    REDER_FIELD(glow);
    REDER_FIELD(pendingWait);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(PlayClips);
    REDER_METHOD(PlayGrow);
    REDER_METHOD(PlayWither);
    REDER_METHOD(SetTint);
    REDER_METHOD(ClearShape);
    REDER_METHOD(ClearHeadShape);
    REDER_METHOD(RestoreShape);
    REDER_METHOD(Flicker);
    REDER_METHOD(FirstPartTime);
    REDER_METHOD(Query);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(Reset);
    REDER_METHOD(OnDrawGizmos);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StalkTween, "", "StalkTween")
    REDER_FIELD(stalk);
    REDER_FIELD(kind);
    REDER_FIELD(growLength);
    REDER_CONSTRUCTOR(void(Ref<SpringStalk>, int32_t, float, float));
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpringStalk, "", "SpringStalk")
    REDER_FIELD(tension);
    REDER_FIELD(self);
    REDER_FIELD(head);
    REDER_FIELD(springA);
    REDER_FIELD(springB);
    REDER_FIELD(action);
    REDER_FIELD(released);
    REDER_FIELD(attached);
    REDER_FIELD(owner);
    REDER_FIELD(growTime);
    REDER_FIELD(attachedTransform);
    REDER_FIELD(hasDirection);
    REDER_FIELD(direction);
    REDER_FIELD(handle);
    REDER_FIELD(attachValue1);
    REDER_FIELD(attachValue2);
    REDER_FIELD(prefab);
    REDER_FIELD(free);
    REDER_METHOD(Create);
    REDER_METHOD(Init);
    REDER_METHOD(SetDirection);
    REDER_METHOD(MarkDirection);
    REDER_METHOD(GrowFree);
    REDER_METHOD(Attach);
    REDER_METHOD(Release);
    REDER_METHOD(ReleaseStalk);
    REDER_METHOD(StopAction);
    REDER_METHOD(RunAction);
    REDER_METHOD(IsActive);
    REDER_METHOD(NotifyFinished);
    REDER_METHOD(ParentHere);
    REDER_METHOD(Update);
    REDER_METHOD(get_ModeComponent);
    REDER_METHOD(get_HeadBody);
    REDER_METHOD(get_Direction);
    REDER_METHOD(get_SpeedScale);
    REDER_METHOD(get_Shape);
    REDER_METHOD(Elapsed).Out(0);
    REDER_METHOD(get_Position);
    REDER_METHOD(get_Tip);
    REDER_METHOD(SetHeadPoints);
    REDER_METHOD(ApplyTween);
REDER_CLASS_END()
