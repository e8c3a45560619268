// A menu over the game world: after a delay the camera flies from a start to an end position
// along a curve, the button panel shows, and the pad cycles through the buttons and presses
// them. While it lives the menu supplies the camera's target every frame.
#pragma once
#include "api/core/AnimationCurve.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/framework/timing/TimerService.h"
#include "game/services/input/TouchTarget.h"
#include "game/presentation/menus/ScreenBehaviour.h"

class GameInput;

class CameraMenuScreen final : public ScreenBehaviour
{
    REDER_CLASS(CameraMenuScreen, ScreenBehaviour);
    static constexpr int32_t kNavigationOff = -2;
    static constexpr int32_t kNothingSelected = -1;
    static constexpr int32_t kSortOrthographic = 2;
    // The camera service takes no target provider yet: the menu that provides is kept here.
    struct Statics
    {
        Ref<CameraMenuScreen> provider;
    };

    void ctor();
    void Start();
    void Update();
    void Show();
    void Select(int32_t index);
    Ref<TouchTarget> get_Selected();
    void KeepObject() { destroyWhenDone = false; }
    void DestroyIfDone();
    void DestroySelf();
    RederEngine::Vector3 ProvideCameraTarget() { return FitToCamera(position); }
    static RederEngine::Vector3 FitToCamera(RederEngine::Vector3 at);
    static void PlaceCamera(RederEngine::Vector3 at);
    static void ReleaseCamera(const Ref<CameraMenuScreen>& menu);
    void RunCallback();
    Ref<System::ActionOf<System::Object>> get_Callback() { return callback; }
    void set_Callback(Ref<System::ActionOf<System::Object>> value) { callback = value; }

    RederEngine::Vector3 position;
    Ref<RederEngine::Transform> root;
    RederEngine::Vector3 endPosition;
    RederEngine::Vector3 startPosition;
    float flyDuration;
    float showDelay;
    Ref<RederEngine::AnimationCurve> flyCurve;
    Ref<TimerService> timers;
    bool destroyWhenDone;
    Ref<RederEngine::Component> panel;
    Ref<System::Collections::Generic::List<TouchTarget>> buttons;
    int32_t selected;
    Ref<System::ActionOf<System::Object>> callback;
    Ref<GameInput> input;
    bool shown;
};
