#include "game/presentation/controls/HoldButton.h"

#include "api/animation/Animation.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "api/imgui/GUILayoutControls.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseMeshRenderer.h"

void PoseClipStarter::Start()
{
    Ref<IPoseAnimator> animator = RederEngine::Object::OperatorBool(clipPlayer) ? As<IPoseAnimator>(clipPlayer) : nullptr;
    if (animator)
    {
        animator->Stop();
        animator->Play(clipIndex, kPlayMode)->range->speed = kRate;
    }
    if (RederEngine::Object::OperatorBool(meshRenderer))
    {
        meshRenderer->Stop();
        meshRenderer->Play(clipIndex, kPlayMode)->range->speed = kRate;
    }
}

void LocalScaleProbe::Awake()
{
    cachedTransform = get_transform();
}

RederEngine::Vector3 LocalScaleProbe::get_LocalScale()
{
    return cachedTransform->get_localScale();
}

void HoldButton::HandlePointerDown(Ref<RederEngine::UI::PointerEventRecord> record)
{
    state = kPressed;
    record->Use();
    if (onPressed.Get() != nullptr)
        onPressed->Invoke(Ref<HoldButton>(this));
}

void HoldButton::Release()
{
    if (state != kPressed)
        return;
    state = kReleased;
    if (onReleased.Get() != nullptr)
        onReleased->Invoke(Ref<HoldButton>(this));
}

REDER_CLASS_BEGIN(PoseClipStarter, "", "PoseClipStarter")
    REDER_FIELD(clipPlayer);
    REDER_FIELD(clipIndex);
    REDER_FIELD(meshRenderer);
    REDER_METHOD(Start);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LocalScaleProbe, "", "LocalScaleProbe")
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(get_LocalScale);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HoldButtonHandler, "", "HoldButtonHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(HoldButton, "", "HoldButton")
    REDER_IMPLEMENTS(RederEngine::UI::IPointerDownListener);
    REDER_IMPLEMENTS(RederEngine::UI::IPointerUpListener);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD(onPressed);
    REDER_FIELD(onReleased);
    REDER_METHOD(HandlePointerDown);
    REDER_METHOD(HandlePointerUp);
    REDER_METHOD(Release);
    REDER_METHOD(IsHeld);
REDER_CLASS_END()
