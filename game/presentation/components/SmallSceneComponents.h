// Small components that level and menu content attach to objects: a half-rate pose clip starter,
// a local-scale probe, a latching hold button, an off-screen indicator test, a spawner that
// places an object after a random number of calls, relays of the running level, and content
// markers without behaviour.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "packages/ui-toolkit/events/EventDispatch.h"

class LevelRuntime;
class OffscreenIndicator;
class PoseMeshRenderer;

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

class HoldButton;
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

class OffscreenIndicatorTest final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(OffscreenIndicatorTest, RederEngine::MonoBehaviour);
    static constexpr const char* kTargetAsset = "IndicatorTestTarget";
    void Start();
    void OnGUI();

    Ref<OffscreenIndicator> indicator;
};

class RandomIntervalSpawner final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RandomIntervalSpawner, RederEngine::MonoBehaviour);
    static constexpr const char* kPlacedAsset = "IntervalSpawn";
    static constexpr const char* kPlacedClip = "Appear";
    void ctor() { limit = 30; }
    void Update();

    int32_t count;
    int32_t limit;
    Ref<RederEngine::Transform> placed;

private:
    void Place();
};

class LevelCallbackRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelCallbackRelay, RederEngine::MonoBehaviour);
    void OnLevelStarted(Ref<LevelRuntime> level);
    Ref<System::ActionOf<LevelRuntime>> onLevel;
};

class LevelCallbackRelay2 final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelCallbackRelay2, RederEngine::MonoBehaviour);
    void OnLevelLoaded(Ref<LevelRuntime> level);
    Ref<System::ActionOf<LevelRuntime>> onLevel;
};

// Content attaches these; they do nothing.
class IdleSceneMarker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(IdleSceneMarker, RederEngine::MonoBehaviour);
    void Start() {}
    void Update() {}
};

class PlainSceneMarker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PlainSceneMarker, RederEngine::MonoBehaviour);
};

class SceneClassTag final : public System::Attribute
{
    REDER_CLASS(SceneClassTag, System::Attribute);
};

class SceneClassNumber final : public System::Attribute
{
    REDER_CLASS(SceneClassNumber, System::Attribute);
    void ctor(int32_t value) { number = value; }
    int32_t number;
};
