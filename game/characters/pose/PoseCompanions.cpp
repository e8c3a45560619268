#include "game/characters/pose/PoseCompanions.h"
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedException.h"

using RederEngine::Vector3;

Ref<PoseMeshRenderer> PoseRendererLink::get_Source()
{
    if (!source)
        source = GetComponent<PoseMeshRenderer>();
    return source;
}

void PoseRendererLink::SetActive(bool value)
{
    active = value;
    set_enabled(value);
    if (RederEngine::Object::OperatorBool(mirror))
        mirror->get_gameObject()->SetActive(value);
    get_Source();
}

void PoseRendererLink::SetColor(float r, float g, float b, float a)
{
    get_Source()->SetColor(r, g, b, a);
    mirror->SetColor(r, g, b, a);
}

void PoseRendererLink::OnBecameVisible()
{
    if (active)
        set_enabled(true);
}

void PoseRendererLink::OnBecameInvisible()
{
    if (active)
        set_enabled(false);
}

void PoseRendererLink::OnEnable()
{
    Ref<PoseMeshRenderer> from = get_Source();
    PoseFrameScheduler::get_Instance()->Register({mirror, from->currentStepped, from->currentFrame, 0.0f}, schedulerHandle);
}

void PoseRendererLink::OnDisable()
{
    PoseFrameScheduler::get_Instance()->Unregister(schedulerHandle);
}

void PoseRendererLink::LateUpdate()
{
    mirror->set_enabled(false);
    Ref<PoseMeshRenderer> from = get_Source();
    if (from->currentFrame >= 0.0f)
        PoseFrameScheduler::get_Instance()->Post(schedulerHandle, {mirror, from->currentStepped, from->currentFrame + frameOffset, RederEngine::Time::get_deltaTime()});
}

void PoseRendererGroup::SetActive(bool value)
{
    active = value;
    set_enabled(value);
    for (int32_t i = 0; i < renderers->get_Length(); ++i)
    {
        Ref<PoseMeshRenderer> copy = (*renderers)[i];
        copy->set_enabled(false);
        copy->get_gameObject()->SetActive(value);
    }
    mainRenderer->Rebind();
    mainRenderer->set_enabled(!value && mainRenderer->get_IsVisible());
}

void PoseRendererGroup::SetColor(float r, float g, float b, float a)
{
    mainRenderer->SetColor(r, g, b, a);
    for (int32_t i = 0; i < renderers->get_Length(); ++i)
        (*renderers)[i]->SetColor(r, g, b, a);
}

void PoseRendererGroup::Start()
{
    handles = System::Array<int32_t>::New(renderers->get_Length());
    SetActive(active);
}

void PoseRendererGroup::OnBecameVisible()
{
    if (active)
        set_enabled(true);
}

void PoseRendererGroup::OnBecameInvisible()
{
    if (active)
        set_enabled(false);
}

void PoseRendererGroup::OnEnable()
{
    if (!handles)
        handles = System::Array<int32_t>::New(renderers->get_Length());
    Ref<PoseFrameScheduler> scheduler = PoseFrameScheduler::get_Instance();
    for (int32_t i = 0; i < renderers->get_Length(); ++i)
        scheduler->Register({(*renderers)[i], mainRenderer->currentStepped, mainRenderer->currentFrame, 0.0f}, (*handles)[i]);
}

void PoseRendererGroup::OnDisable()
{
    Ref<PoseFrameScheduler> scheduler = PoseFrameScheduler::get_Instance();
    for (int32_t i = 0; handles && i < handles->get_Length(); ++i)
        scheduler->Unregister((*handles)[i]);
}

void PoseRendererGroup::LateUpdate()
{
    const float frame = mainRenderer->currentFrame;
    Ref<PoseFrameScheduler> scheduler = PoseFrameScheduler::get_Instance();
    for (int32_t i = 0; i < renderers->get_Length(); ++i)
    {
        Ref<PoseMeshRenderer> copy = (*renderers)[i];
        copy->set_enabled(false);
        if (frame >= 0.0f)
            scheduler->Post((*handles)[i], {copy, mainRenderer->currentStepped, frame + frameOffset, RederEngine::Time::get_deltaTime()});
    }
}

void MaskedPoseRendererLink::SetActive(bool value)
{
    PoseRendererLink::SetActive(value);
    for (int32_t i = 0; i < hiddenElements->get_Count(); ++i)
        if (Ref<PoseElementState> state = hiddenElements->Get(i))
            state->visible = !value;
}

void PoseElementGroup::Resolve()
{
    if (resolved)
        return;
    resolved = true;
    for (int32_t i = 0; i < entries->get_Length(); ++i)
        (*entries)[i]->state = renderer->FindState((*entries)[i]->elementName);
}

int32_t PoseElementGroup::get_Count()
{
    Resolve();
    return entries->get_Length();
}

void PoseElementRef::Resolve()
{
    // A reference without a renderer (as a freshly loaded one is) names no element yet.
    if (resolved || !renderer)
        return;
    resolved = true;
    entry->state = renderer->FindState(entry->elementName);
}

void PoseElementFollower::LateUpdate()
{
    const RederEngine::Matrix4x4& m = element->get_State()->matrix;
    Ref<RederEngine::Transform> own = get_transform();
    own->set_localPosition({m.e03 + offset.x, m.e13 + offset.y, m.e23 + offset.z});
    own->set_localRotation(RederEngine::Quaternion::LookRotation({m.e02, m.e12, m.e22}, {m.e01, m.e11, m.e21}));
    auto length = [](float a, float b, float c, float d) { return std::sqrt(a * a + b * b + c * c + d * d); };
    own->set_localScale({length(m.e00, m.e10, m.e20, m.e30), length(m.e01, m.e11, m.e21, m.e31), length(m.e02, m.e12, m.e22, m.e32)});
}

Vector3 PoseElementAnchor::GetWorldPoint()
{
    const RederEngine::Matrix4x4& m = state->matrix;
    const Vector3 p = localPoint;
    const Vector3 local{m.e00 * p.x + m.e01 * p.y + m.e02 * p.z + m.e03, m.e10 * p.x + m.e11 * p.y + m.e12 * p.z + m.e13,
                        m.e20 * p.x + m.e21 * p.y + m.e22 * p.z + m.e23};
    return renderer->get_transform()->TransformPoint(local);
}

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
    timeline->AddRangeListener(PoseRangeHandler::Bind(Ref<PoseRangeEventRelay>(this), &PoseRangeEventRelay::OnRangeChanged));
}

void PoseRangeEventRelay::OnRangeChanged(int32_t index)
{
    if (index == rangeIndex)
        onRange->Invoke();
}

REDER_CLASS_BEGIN(PoseRendererLink, "", "PoseRendererLink")
    REDER_FIELD(source);
    REDER_FIELD(mirror);
    REDER_FIELD_ACCESS(schedulerHandle, kFieldPrivate);
    REDER_FIELD(frameOffset);
    REDER_FIELD(active);
    REDER_METHOD(SetActive);
    REDER_METHOD(Refresh);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(OnBecameInvisible);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MaskedPoseRendererLink, "", "MaskedPoseRendererLink")
    REDER_FIELD(hiddenElements);
    REDER_METHOD(SetActive);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseElementName, "", "PoseElementName")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(elementName);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseElementGroup, "", "PoseElementGroup")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(renderer);
    REDER_FIELD(entries);
    REDER_FIELD_ACCESS(resolved, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseElementRef, "", "PoseElementRef")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(renderer);
    REDER_FIELD(entry);
    REDER_FIELD_ACCESS(resolved, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseElementFollower, "", "PoseElementFollower")
    REDER_FIELD(element);
    REDER_FIELD(offset);
    REDER_METHOD(Start);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseElementAnchor, "", "PoseElementAnchor")
    REDER_FIELD(localPoint);
    REDER_FIELD(renderer);
    REDER_FIELD(requiredSlot);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD(elementName);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseElementAttachment, "", "PoseElementAttachment")
    REDER_FIELD(target);
    REDER_METHOD(Start);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(OnBecameInvisible);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseRendererGroup, "", "PoseRendererGroup")
    REDER_FIELD(mainRenderer);
    REDER_FIELD(renderers);
    REDER_FIELD(frameOffset);
    REDER_FIELD_ACCESS(handles, kFieldPrivate);
    REDER_FIELD(active);
    REDER_METHOD(SetActive);
    REDER_METHOD(SetColor);
    REDER_METHOD(Start);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(OnBecameInvisible);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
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
