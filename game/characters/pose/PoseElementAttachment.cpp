#include "game/characters/pose/PoseElementAttachment.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedException.h"

using RederEngine::Vector3;

void PoseElementAttachment::Start()
{
    ResolveState();
    if (!RederEngine::Object::OperatorBool(target))
        target = get_transform();
}

void PoseElementAttachment::ShowTarget(bool shown)
{
    if (requiredSlot >= 0 && RederEngine::Object::OperatorBool(target))
        target->get_gameObject()->SetActive(shown);
}

void PoseElementAttachment::LateUpdate()
{
    if (requiredSlot < 0)
    {
        target->set_position(GetWorldPoint());
        return;
    }
    const bool shown = renderer->get_enabled() && state->currentSlot == requiredSlot;
    if (shown)
        target->set_position(GetWorldPoint());
    Ref<RederEngine::GameObject> object = target->get_gameObject();
    if (object->get_activeSelf() != shown)
        object->SetActive(shown);
}

void PoseElementAttachment::Refresh()
{
    if (!RederEngine::Object::OperatorBool(renderer) || !RederEngine::Object::OperatorBool(target))
        return;
    ResolveState();
    if (state)
        target->set_position(GetWorldPoint());
}

void PosePresetPlayer::ApplyPreset(int32_t index)
{
    const PosePreset preset = (*presets)[index];
    renderer->SetNormalizedTime(preset.range, preset.fraction);
}

void PosePresetPlayer::ApplyCurrent()
{
    if (currentPreset >= 0)
        ApplyPreset(currentPreset);
}

void PoseRangeEventRelay::Start()
{
    Ref<IPoseTimeline> timeline = As<IPoseTimeline>(As<IPoseAnimator>(target));
    if (!timeline)
        ThrowNew<System::NullReferenceException>();
    timeline->add_rangeChanged(PoseRangeHandler::Bind(Ref<PoseRangeEventRelay>(this), &PoseRangeEventRelay::OnRangeChanged));
}

void PoseRangeEventRelay::OnRangeChanged(int32_t index)
{
    if (index == rangeIndex)
        onRange->Invoke();
}

REDER_CLASS_BEGIN(PoseElementAttachment, "", "PoseElementAttachment")
    REDER_FIELD(target);
    REDER_METHOD(Start);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(OnBecameInvisible);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(PosePreset, "", "PosePreset")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(range);
    REDER_FIELD(fraction);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(PosePresetPlayer, "", "PosePresetPlayer")
    REDER_FIELD(currentPreset);
    REDER_FIELD(presets);
    REDER_FIELD(renderer);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ApplyPreset);
    REDER_METHOD(ApplyCurrent);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseRangeEventRelay, "", "PoseRangeEventRelay")
    REDER_FIELD(onRange);
    REDER_FIELD(target);
    REDER_FIELD(rangeIndex);
    REDER_METHOD(set_Target);
    REDER_METHOD(Start);
    REDER_METHOD(OnRangeChanged);
REDER_CLASS_END()
