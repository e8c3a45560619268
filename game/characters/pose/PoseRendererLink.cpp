#include "game/characters/pose/PoseRendererLink.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/pose/PoseFrameScheduler.h"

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
    get_Source()->EnsureComponents();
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
    PoseFrameScheduler::Release(schedulerHandle);
}

void PoseRendererLink::LateUpdate()
{
    mirror->set_enabled(false);
    Ref<PoseMeshRenderer> from = get_Source();
    if (from->currentFrame >= 0.0f)
        PoseFrameScheduler::get_Instance()->Post(schedulerHandle, {mirror, from->currentStepped, from->currentFrame + frameOffset, RederEngine::Time::get_deltaTime()});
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
