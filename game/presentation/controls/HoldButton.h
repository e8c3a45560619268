// The hold button of the UI, with the pose clip starter and the scale probe content puts beside it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "packages/ui-toolkit/events/EventDispatch.h"

class PoseMeshRenderer;

class HoldButton;

class PoseClipStarter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseClipStarter, RederEngine::MonoBehaviour);
    static constexpr int32_t kPlayMode = 6;
    static constexpr float kRate = 0.5f;
    void Start();

    // A pose animator (the pose clip player); other components are ignored.
    Ref<RederEngine::Component> clipPlayer;
    int32_t clipIndex;
    Ref<PoseMeshRenderer> meshRenderer;
};

class LocalScaleProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LocalScaleProbe, RederEngine::MonoBehaviour);
    void Awake();
    RederEngine::Vector3 get_LocalScale();

    Ref<RederEngine::Transform> cachedTransform;
};
class HoldButtonHandler final : public DelegateOf<HoldButtonHandler, void(Ref<HoldButton>)>
{
    REDER_CLASS(HoldButtonHandler, System::MulticastDelegate);
};

// Remembers a pointer press on its UI element until it is released.
class HoldButton final : public RederEngine::MonoBehaviour, public RederEngine::UI::IPointerDownListener, public RederEngine::UI::IPointerUpListener
{
    REDER_CLASS(HoldButton, RederEngine::MonoBehaviour);
    static constexpr int32_t kReleased = 1;
    static constexpr int32_t kPressed = 2;

    void ctor() { state = kReleased; }
    void HandlePointerDown(Ref<RederEngine::UI::PointerEventRecord> record) override;
    void HandlePointerUp(Ref<RederEngine::UI::PointerEventRecord>) override { Release(); }
    // Only a held button is released and reported.
    void Release();
    bool IsHeld() { return state == kPressed; }

    int32_t state;
    Ref<HoldButtonHandler> onPressed;
    Ref<HoldButtonHandler> onReleased;
};
