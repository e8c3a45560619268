#include "game/characters/pose/PoseRendererGroup.h"
#include "game/characters/pose/PoseRendererLink.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "api/core/Transform.h"
#include "game/characters/pose/PoseFrameScheduler.h"

using RederEngine::Vector3;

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
    mainRenderer->EnsureComponents();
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
    // The enable before the start may already hold registrations: keep their handles.
    if (!handles || handles->get_Length() != renderers->get_Length())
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
    for (int32_t i = 0; handles && i < handles->get_Length(); ++i)
        PoseFrameScheduler::Release((*handles)[i]);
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

REDER_CLASS_BEGIN(MaskedPoseRendererLink, "", "MaskedPoseRendererLink")
    REDER_FIELD(hiddenElements);
    REDER_METHOD(SetActive);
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
