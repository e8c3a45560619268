// The one touch dispatcher: each frame it reads the frame's touches (or the injected touches, or
// the first two mouse buttons as pointers 1000 and 1001), turns each into a ray from the main
// camera, offers a new touch to the enabled targets by ascending Order until a taker swallows it,
// and sends the later phases of a pointer only to the targets that took it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/services/input/TouchEventArgs.h"

class TouchInputManager final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TouchInputManager, RederEngine::MonoBehaviour);
    static constexpr int32_t kMousePointer = 1000;
    static constexpr int32_t kSecondMousePointer = 1001;
    // Whether a pointer begins over a UI element; the host installs the UI toolkit's answer.
    using PointerOverUiTest = bool (*)(int32_t pointerId);
    struct Statics
    {
        Ref<TouchInputManager> instance;
        bool followsSceneLoads;
    };

    // Made on first use, on its own object that survives scene loads; a destroyed one is replaced.
    static Ref<TouchInputManager> get_Instance();
    static void SetPointerOverUiTest(PointerOverUiTest test);

    void AddTarget(Ref<TouchTarget> target);
    void RemoveTarget(Ref<TouchTarget> target);
    void Update();
    void TouchBegan(int32_t id, RederEngine::Ray ray, int32_t type, Ref<TouchTarget> excluded, float x, float y);
    void TouchMoved(int32_t id, RederEngine::Ray ray, int32_t type, float x, float y);
    void TouchEnded(int32_t id, RederEngine::Ray ray, float x, float y);
    // The application-focus message: losing focus ends every pointer at its last position.
    void EndAllTouches(bool hasFocus);
    void OnApplicationFocus(bool hasFocus) { EndAllTouches(hasFocus); }
    void RefreshCamera();
    RederEngine::Ray ScreenToRay(RederEngine::Vector3 point);
    int32_t get_TargetCount();
    static int32_t ActiveTouchCount();
    static bool IsMousePointer(int32_t pointerId) { return pointerId == kMousePointer || pointerId == kSecondMousePointer; }
    bool TryGetTouchRay(int32_t pointerId, RederEngine::Ray& ray);
    void LogTargetOrder();

    Ref<System::Collections::Generic::List<TouchRecord>> scratch;
    Ref<System::Collections::Generic::List<TouchTarget>> targets;
    Ref<System::Collections::Generic::Dictionary<int32_t, TouchRecord>> activeTouches;
    Ref<RederEngine::Transform> cameraTransform;
    bool sortPending;
    Ref<System::Array<InjectedTouch>> InjectedTouches;

private:
    void CreateCollections();
    void DispatchEngineTouches();
    void DispatchInjectedTouches();
    void DispatchMouseButton(int32_t button, int32_t pointerId);
    bool BeginsOverUi(int32_t id, int32_t type);
};
