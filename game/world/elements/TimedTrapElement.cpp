#include "game/world/elements/TimedTrapElement.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/body/DamageSource.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"

using RederEngine::Transform;

void TrapPiece::Start()
{
    if (extraIndex < 0)
        return;
    const RederEngine::Vector3 at = hazardCollider->get_transform()->get_localPosition();
    Ref<PooledEffect> spawned = extraPool->Spawn(extraIndex, attachTransform, at.x, at.y, at.z);
    spawned->releaseHandler = nullptr;
    spawned->set_enabled(false);
    extra = spawned;
}

void TrapPiece::SetExtraEnabled(bool on)
{
    if (RederEngine::Object::OperatorBool(extra))
        extra->set_enabled(on);
}

bool TrapPiece::IsExtraEnabled()
{
    return RederEngine::Object::OperatorBool(extra) && extra->get_enabled();
}

Ref<IPoseAnimator> TrapPiece::get_PoseTarget()
{
    return Cast<IPoseAnimator>(poseTarget);
}

void TimedTrapElement::ctor()
{
    AttachedElement::ctor();
    armedTime = 1.0f;
    safeTime = 1.5f;
}

void TimedTrapElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    timer = 0.0f;
    Ref<Transform> parent = RederEngine::Object::OperatorBool(target) ? target->get_TargetTransform() : runtime->get_SpaceRoot();
    piece = Create(parent);
    piece->hazardCollider->set_enabled(false);
    piece->get_gameObject()->set_layer(kPieceLayer);
    piece->get_gameObject()->AddComponent<DamageSource>()->set_Kind(kHazardKind);
    if (startMode >= 0 && startMode <= 2)
        set_enabled(startMode == 0);
}

Ref<System::Object> TimedTrapElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId == 0)
        set_enabled(true);
    return nullptr;
}

Ref<TrapPiece> TimedTrapElement::Create(Ref<Transform> parent)
{
    if (!RederEngine::Object::OperatorBool(piecePrefab))
        return nullptr;
    piece = GameUtils::InstantiateTyped(piecePrefab);
    Ref<Transform> attach = piece->attachTransform;
    attach->SetParent(parent, true);
    attach->set_localPosition({pointX, pointY, 0.0f});
    attach->set_localRotation(localRotation);
    return piece;
}

Ref<Transform> TimedTrapElement::CreatePreview(Ref<Transform> parent)
{
    Ref<TrapPiece> made = Create(parent);
    if (!RederEngine::Object::OperatorBool(made))
        return nullptr;
    if (RederEngine::Object::OperatorBool(made->liveBehaviour))
        made->liveBehaviour->set_enabled(false);
    return made->attachTransform;
}

void TimedTrapElement::ApplyPose(Ref<Transform> transform)
{
    transform->set_position(get_Position());
    transform->set_rotation(GetWorldRotation(nullptr));
}

void TimedTrapElement::Update()
{
    const float old = timer;
    timer += RederEngine::Time::get_deltaTime();
    if (old <= 0.0f)
    {
        if (timer > 0.0f)
            BeginSafe();
    }
    else if (timer > safeTime)
        BeginArmed();
}

void TimedTrapElement::BeginSafe()
{
    piece->hazardCollider->set_enabled(false);
    piece->SetExtraEnabled(false);
    Ref<IPoseAnimator> poseTarget = piece->get_PoseTarget();
    const float frames = poseTarget->GetRange(0)->get_FrameCount();
    const float rate = Is<IPoseTimeline>(poseTarget) ? static_cast<float>(Cast<IPoseTimeline>(poseTarget)->get_FrameRate()) : kFramesPerSecond;
    const float natural = frames / (rate * 0.5f);
    if (safeTime < natural)
    {
        StartAnimation(0, safeTime, false);
        return;
    }
    StartAnimation(2, safeTime - natural, false);
    StartAnimation(0, natural, true);
}

void TimedTrapElement::BeginArmed()
{
    timer = -armedTime;
    piece->hazardCollider->set_enabled(true);
    piece->SetExtraEnabled(true);
    StartAnimation(1, armedTime, false);
}

void TimedTrapElement::StartAnimation(int32_t i, float seconds, bool queued)
{
    Ref<IPoseAnimator> poseTarget = piece->get_PoseTarget();
    const int32_t animation = (*piece->animations)[i];
    Ref<PosePlayEntry> entry = queued ? poseTarget->Enqueue(animation) : poseTarget->Play(animation);
    entry->range->speed = entry->range->get_Length() / (seconds * kFramesPerSecond);
}

REDER_CLASS_BEGIN(TrapPiece, "", "TrapPiece")
    REDER_FIELD(liveBehaviour);
    REDER_FIELD(hazardCollider);
    REDER_FIELD(attachTransform);
    REDER_FIELD(extraIndex);
    REDER_FIELD(extraPool);
    REDER_FIELD(extra);
    REDER_FIELD(animations);
    REDER_FIELD(poseTarget);
    REDER_METHOD(Start);
    REDER_METHOD(SetExtraEnabled);
    REDER_METHOD(IsExtraEnabled);
    REDER_METHOD(get_PoseTarget);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TimedTrapElement, "", "TimedTrapElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(piecePrefab);
    REDER_FIELD(piece);
    REDER_FIELD(armedTime);
    REDER_FIELD(safeTime);
    REDER_FIELD(timer);
    REDER_FIELD(startMode);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_ClassNumber);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(Update);
    REDER_METHOD(IsArmed);
    REDER_METHOD(Create);
    REDER_METHOD(CreatePreview);
    REDER_METHOD(ApplyPose);
REDER_CLASS_END()
