#include "game/world/pieces/CollectibleLineElement.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/framework/timing/ActionManager.h"
#include "game/session/config/GameConfig.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/pieces/PooledPiece.h"
#include "game/world/pieces/RewardBurst.h"

namespace
{
float EaseOut(float t)
{
    return t * (2.0f - t);
}

RederEngine::Vector3 Lerp(RederEngine::Vector3 a, RederEngine::Vector3 b, float t)
{
    return RederEngine::Vector3::LerpFree(a, b, t);
}
} // namespace

void CollectibleLineElement::StartInLevel(Ref<LevelRuntime> level)
{
    runtime = level;
    const int32_t count = get_ItemCount();
    pieces = System::Array<PooledPiece>::New(count);
    collectedNow = System::Array<bool>::New(count);
    collectedBefore = System::Array<bool>::New(count);
    remaining = count;
    ResolveReference();
    if (started)
        SpawnAllIfEnabled();
}

// The pieces come out once both the engine and the level started the element, so that the marks
// of earlier visits are read first.
void CollectibleLineElement::Start()
{
    started = true;
    if (RederEngine::Object::OperatorBool(runtime))
        SpawnAllIfEnabled();
}

void CollectibleLineElement::SpawnAllIfEnabled()
{
    if (!get_enabled())
        return;
    for (int32_t i = 0; i < get_ItemCount(); ++i)
        SpawnPiece(i);
}

Ref<RederEngine::Transform> CollectibleLineElement::ResolveReference()
{
    if (RederEngine::Object::OperatorBool(reference))
        return reference;
    if (RederEngine::Object::OperatorBool(target))
        reference = target->get_TargetTransform();
    else if (RederEngine::Object::OperatorBool(runtime))
        reference = runtime->get_Root();
    else
        reference = get_transform();
    referenceBody = reference->GetComponent<RederEngine::Rigidbody2D>();
    return reference;
}

RederEngine::Vector3 CollectibleLineElement::SlotPosition(int32_t index)
{
    const RederEngine::Vector2 p = (*points)[index];
    return ResolveReference()->TransformPoint({offset.x + p.x, offset.y + p.y, 0.0f});
}

void CollectibleLineElement::PlaceAt(int32_t index, RederEngine::Vector3 p)
{
    (*pieces)[index]->set_Position(p.x, p.y, pieceDepth);
}

void CollectibleLineElement::SpawnEffect(int32_t effect, RederEngine::Vector3 at)
{
    RewardBurst::SpawnEffect(GameConfig::get_Instance(), effect, runtime->get_Root(), at);
}

bool CollectibleLineElement::SpawnPiece(int32_t index)
{
    if ((*collectedNow)[index])
        return false;
    Ref<PooledPiece> piece = PieceSupply::Take();
    if ((*collectedBefore)[index])
        piece->SetLook(true);
    (*pieces)[index] = piece;
    PlaceAt(index, SlotPosition(index));
    piece->get_gameObject()->set_layer(kPieceLayer);
    Ref<CollectibleLineElement> self = this;
    piece->SetTouchCallback(System::Action::FromLambda([self, index] { self->OnPieceTouched(index); }));
    piece->Attach(runtime->get_Root(), reference, referenceBody);
    return true;
}

void CollectibleLineElement::OnPieceTouched(int32_t index)
{
    if ((*collectedNow)[index])
        return;
    Ref<PooledPiece> piece = (*pieces)[index];
    piece->set_TouchEnabled(false);
    const bool before = (*collectedBefore)[index];
    Ref<GameConfig> config = GameConfig::get_Instance();
    SpawnEffect(before ? config->repeatCollectEffect : config->firstCollectEffect, piece->get_Position());
    if (!before)
        runtime->AddCollected(1);
    Collect(index);
}

Ref<System::Object> CollectibleLineElement::Collect(int32_t index)
{
    if ((*collectedNow)[index])
        return nullptr;
    if (Ref<PooledPiece> piece = (*pieces)[index]; RederEngine::Object::OperatorBool(piece))
        PieceSupply::Recycle(piece);
    (*pieces)[index] = nullptr;
    (*collectedNow)[index] = true;
    Ref<System::Object> reply = FireOutput(0, Box(static_cast<float>(index)));
    if (remaining-- == 1)
        return FireOutput(1, this);
    return reply;
}

Ref<System::Object> CollectibleLineElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 1)
        EmitFrom(Unbox<RederEngine::Vector3>(value));
    else if (inputId == 2)
        BurstFrom(Unbox<RederEngine::Vector3>(value));
    else if (inputId == 3)
        AppearOneByOne();
    else
        Reanchor(Cast<RederEngine::Transform>(value));
    return nullptr;
}

void CollectibleLineElement::EmitFrom(RederEngine::Vector3 point)
{
    Ref<LineAnimation> animation = New<LineAnimation>();
    Ref<CollectibleLineElement> self = this;
    animation->action = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([self, animation, point](float progress) {
                                                             if (!RederEngine::Object::OperatorBool(self))
                                                                 animation->action->Stop();
                                                             else
                                                                 self->EmitStep(animation, point, progress);
                                                         }),
                                                         kEmitStep * static_cast<float>(get_ItemCount()));
    animation->action->add_Completed(ActionEventHandler::FromLambda([self](Ref<System::Object>, Ref<ActionEventArgs>) {
        if (!RederEngine::Object::OperatorBool(self))
            return;
        for (int32_t i = 0; i < self->get_ItemCount(); ++i)
            if (!(*self->collectedNow)[i] && (*self->pieces)[i])
                (*self->pieces)[i]->set_TouchEnabled(true);
    }));
}

// The line slides out of the point one slot per 0.1 s of eased time, the newest piece first.
void CollectibleLineElement::EmitStep(Ref<LineAnimation> animation, RederEngine::Vector3 point, float progress)
{
    const int32_t count = get_ItemCount();
    const float a = EaseOut(progress) * kEmitStep * static_cast<float>(count);
    int32_t out = static_cast<int32_t>(a / kEmitStep + 1.0f - 0.5f * RederEngine::Time::get_deltaTime());
    out = out < count ? out : count;
    for (; animation->placed < out; ++animation->placed)
        if (SpawnPiece(animation->placed))
        {
            (*pieces)[animation->placed]->set_TouchEnabled(false);
            SpawnEffect(GameConfig::get_Instance()->appearEffect, point);
        }
    const float f = (a - kEmitStep * static_cast<float>(out - 1)) / kEmitStep;
    RederEngine::Vector3 from = point;
    for (int32_t k = animation->placed - 1; k >= 0; --k)
    {
        const RederEngine::Vector3 slot = SlotPosition(k);
        if (!(*collectedNow)[k] && (*pieces)[k])
            PlaceAt(k, Lerp(from, slot, f));
        from = slot;
    }
}

void CollectibleLineElement::BurstFrom(RederEngine::Vector3 point)
{
    const float duration = kBurstFlight + kBurstStagger * static_cast<float>(get_ItemCount());
    Ref<LineAnimation> animation = New<LineAnimation>();
    Ref<CollectibleLineElement> self = this;
    animation->action = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([self, animation, point, duration](float progress) {
                                                             if (!RederEngine::Object::OperatorBool(self))
                                                                 animation->action->Stop();
                                                             else
                                                                 self->BurstStep(point, duration * progress);
                                                         }),
                                                         duration);
}

// Piece i leaves the point after 0.01 s * i and flies 0.25 s towards a target that starts at 1.5
// times its distance from the line's origin and settles on its slot.
void CollectibleLineElement::BurstStep(RederEngine::Vector3 point, float a)
{
    for (int32_t i = 0; i < get_ItemCount(); ++i)
    {
        const float delay = kBurstStagger * static_cast<float>(i);
        if ((*collectedNow)[i] || a <= delay)
            continue;
        if (!(*pieces)[i])
        {
            SpawnPiece(i);
            SpawnEffect(GameConfig::get_Instance()->appearEffect, point);
            (*pieces)[i]->set_enabled(false);
            (*pieces)[i]->set_Interpolation(RederEngine::RigidbodyInterpolation2D::Interpolate);
        }
        if (a >= delay + kBurstFlight)
        {
            PlaceAt(i, SlotPosition(i));
            (*pieces)[i]->set_TouchEnabled(true);
            continue;
        }
        const float h = EaseOut((a - delay) / kBurstFlight);
        const float reach = h + (1.0f - h) * kBurstReach;
        const RederEngine::Vector2 p = (*points)[i];
        const RederEngine::Vector3 aim = ResolveReference()->TransformPoint({offset.x + p.x * reach, offset.y + p.y * reach, 0.0f});
        PlaceAt(i, Lerp(point, aim, h));
    }
}

void CollectibleLineElement::AppearOneByOne()
{
    const int32_t count = get_ItemCount();
    Ref<LineAnimation> animation = New<LineAnimation>();
    AppearDue(animation, 0.0f);
    if (count < 2)
        return;
    Ref<CollectibleLineElement> self = this;
    const float duration = spawnInterval * static_cast<float>(count - 1);
    animation->action = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([self, animation, duration](float progress) {
                                                             if (RederEngine::Object::OperatorBool(self))
                                                                 self->AppearDue(animation, progress * duration);
                                                         }),
                                                         duration);
}

void CollectibleLineElement::AppearDue(Ref<LineAnimation> animation, float elapsed)
{
    for (; animation->placed < get_ItemCount() && static_cast<float>(animation->placed) * spawnInterval <= elapsed + 1e-5f; ++animation->placed)
        if (SpawnPiece(animation->placed))
            SpawnEffect(GameConfig::get_Instance()->appearEffect, (*pieces)[animation->placed]->get_Position());
}

void CollectibleLineElement::Reanchor(Ref<RederEngine::Transform> transform)
{
    const RederEngine::Vector3 world = ResolveReference()->TransformPoint({offset.x, offset.y, 0.0f});
    reference = transform;
    referenceBody = transform->GetComponent<RederEngine::Rigidbody2D>();
    const RederEngine::Vector3 local = transform->InverseTransformPoint(world);
    offset = {local.x, local.y};
    for (int32_t i = 0; pieces && i < pieces->get_Length(); ++i)
        if (Ref<PooledPiece> piece = (*pieces)[i]; RederEngine::Object::OperatorBool(piece))
            piece->Attach(runtime->get_Root(), reference, referenceBody);
}

RederEngine::Vector3 CollectibleLineElement::get_Position()
{
    return ResolveReference()->TransformPoint({offset.x, offset.y, 0.0f});
}

void CollectibleLineElement::set_Position(RederEngine::Vector3 value)
{
    const RederEngine::Vector3 local = ResolveReference()->InverseTransformPoint(value);
    offset = {local.x, local.y};
}

void CollectibleLineElement::ChangeTarget(Ref<ObjectOperationsElement> newTarget)
{
    const RederEngine::Vector3 placed = get_Position();
    target = newTarget;
    reference = nullptr;
    set_Position(placed);
}

void CollectibleLineElement::Recenter()
{
    RederEngine::Vector2 mean{0.0f, 0.0f};
    const int32_t count = get_ItemCount();
    for (int32_t i = 0; i < count; ++i)
        mean = mean + (*points)[i];
    if (count == 0 || (mean * (1.0f / static_cast<float>(count))).get_length() < 0.001f)
        return;
    mean = mean * (1.0f / static_cast<float>(count));
    offset = offset + mean;
    for (int32_t i = 0; i < count; ++i)
        (*points)[i] = (*points)[i] - mean;
}

void CollectibleLineElement::WriteBits(Ref<System::Array<bool>> bits, int32_t& index)
{
    for (int32_t i = 0; i < get_ItemCount(); ++i)
        (*bits)[index++] = !(*collectedNow)[i] && !(*collectedBefore)[i];
}

void CollectibleLineElement::ReadBits(Ref<System::Array<bool>> bits, int32_t& index)
{
    for (int32_t i = 0; i < get_ItemCount(); ++i)
        (*collectedBefore)[i] = !(*bits)[index++];
}

Ref<System::Object> CollectibleLineElement::GetState()
{
    Ref<System::Array<uint8_t>> state = System::Array<uint8_t>::New(get_ItemCount());
    for (int32_t i = 0; i < get_ItemCount(); ++i)
        (*state)[i] = (*collectedNow)[i] ? 1 : 0;
    return state;
}

void CollectibleLineElement::SetState(Ref<System::Object> state)
{
    Ref<System::Array<uint8_t>> bytes = Cast<System::Array<uint8_t>>(state);
    for (int32_t i = 0; bytes && i < bytes->get_Length() && i < get_ItemCount(); ++i)
        if ((*bytes)[i] != 0)
            Collect(i);
}

REDER_CLASS_BEGIN(LineAnimation, "", "LineAnimation")
    REDER_FIELD(action);
    REDER_FIELD(placed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CollectibleLineElement, "", "CollectibleLineElement")
    REDER_IMPLEMENTS(IStatefulObject);
    REDER_IMPLEMENTS(ICollectibleSet);
    REDER_IMPLEMENTS(IPersistentState);
    REDER_FIELD(target);
    REDER_FIELD(points);
    REDER_FIELD(offset);
    REDER_FIELD_ACCESS(reference, kFieldPrivate);
    REDER_FIELD_ACCESS(referenceBody, kFieldPrivate);
    REDER_FIELD(pieceDepth);
    REDER_FIELD(spawnInterval);
    REDER_FIELD_ACCESS(pieces, kFieldPrivate);
    REDER_FIELD_ACCESS(collectedNow, kFieldPrivate);
    REDER_FIELD_ACCESS(collectedBefore, kFieldPrivate);
    REDER_FIELD_ACCESS(remaining, kFieldPrivate);
    REDER_FIELD_ACCESS(runtime, kFieldPrivate);
    REDER_FIELD_ACCESS(started, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(SpawnAllIfEnabled);
    REDER_METHOD(OnInput);
    REDER_METHOD(SpawnPiece);
    REDER_METHOD(OnPieceTouched);
    REDER_METHOD(Collect);
    REDER_METHOD(EmitFrom);
    REDER_METHOD(BurstFrom);
    REDER_METHOD(AppearOneByOne);
    REDER_METHOD(SlotPosition);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
    REDER_METHOD(ChangeTarget);
    REDER_METHOD(Recenter);
    REDER_METHOD(get_ItemCount);
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
REDER_CLASS_END()
