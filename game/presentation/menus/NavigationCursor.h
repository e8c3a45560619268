// The one highlight that frames the menu control chosen by pad or keyboard. It lives in the
// camera's space and animates on unscaled time, so it works while the game is paused.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine
{
class Animation;
class RectTransform;
class ParticleSystem;
class Renderer;
namespace UI
{
class Selectable;
}
} // namespace RederEngine
class PoseMeshRenderer;
class TimerEntry;
class TimerService;

// Where the cursor sits in the camera's space, and its corner marker relative to it.
struct CursorFrame
{
    RederEngine::Vector3 position;
    RederEngine::Vector3 corner;
    CursorFrame operator+(const CursorFrame& other) const { return {position + other.position, corner + other.corner}; }
    CursorFrame operator-(const CursorFrame& other) const { return {position - other.position, corner - other.corner}; }
    CursorFrame operator*(float factor) const { return {position * factor, corner * factor}; }
};

class NavigationCursor final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(NavigationCursor, RederEngine::MonoBehaviour);
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kHiding = 1;
    static constexpr int32_t kShown = 2;
    static constexpr const char* kPrefabName = "NavigationCursor";
    // Two shows closer than this on unscaled time are one appearance: both jump.
    static constexpr float kAppearWindow = 0.001f;
    static constexpr int32_t kIdlePose = 0;
    static constexpr int32_t kPressPose = 1;
    static constexpr float kPoseSpeed = 0.5f;
    struct Statics
    {
        Ref<NavigationCursor> instance;
    };

    void ctor();
    // The live cursor; made from the asset registry's cursor prefab (a bare cursor when there is
    // none) on first use.
    static Ref<NavigationCursor> get_Instance();
    static Ref<NavigationCursor> RawInstance() { return StaticsOf<NavigationCursor>().instance; }
    static void StopTimer(const Ref<TimerEntry>& entry);
    static bool IsRunning(const Ref<TimerEntry>& entry);
    // A line in the engine log about the given object.
    static void Log(const Ref<System::String>& message, const Ref<RederEngine::Object>& context);

    void Awake();
    void Update();
    void MoveTo(const Ref<RederEngine::UI::Selectable>& selectable);
    void Show();
    void Hide();
    void HideNow();
    bool IsShown();
    bool IsIdle() { return state == kShown && !IsRunning(clipTimer); }
    // Shown: the press pose replaces the idle loop, which resumes when it ends.
    bool PressFeedback();
    // Starts the idle pose loop unless a pose runs.
    void PlayIdle();
    bool BeginAdjust(int32_t axis);
    bool EndAdjust();
    void SetSortingOrder(int32_t order);
    void ResetSortingOrder() { SetSortingOrder(defaultSortingOrder); }
    int32_t get_SortingOrder() { return currentSortingOrder; }
    int32_t get_State() { return state; }
    void StopClip() { StopTimer(clipTimer); }
    void SetActive(bool active);

    Ref<RederEngine::Animation> animation;
    Ref<System::String> hideClip;
    Ref<System::String> showClip;
    Ref<System::String> adjustClip;
    Ref<System::String> normalClip;
    Ref<RederEngine::Transform> cornerMarker;
    Ref<RederEngine::Transform> adjustMarkerA;
    Ref<RederEngine::Transform> adjustMarkerB;
    float adjustMarkerGap;
    float appearTime;
    float moveDuration;
    Ref<System::Array<RederEngine::Renderer>> renderers;
    // They simulate in the camera's space, so their particles ride with the cursor.
    Ref<System::Array<RederEngine::ParticleSystem>> particleSystems;
    int32_t defaultSortingOrder;
    int32_t currentSortingOrder;
    Ref<TimerService> timers;
    Ref<TimerEntry> clipTimer;
    float projectionDistance;
    int32_t state;
    Ref<RederEngine::RectTransform> target;
    Ref<TimerEntry> moveTimer;
    Ref<RederEngine::Transform> adjustMarkers;
    // Pose 0 the idle loop, pose 1 the press; none on a bare cursor.
    Ref<PoseMeshRenderer> posePlayer;
    Ref<TimerEntry> poseTimer;

private:
    RederEngine::Vector3 ToCameraSpace(RederEngine::Vector3 point);
    CursorFrame MeasureFrame(const Ref<RederEngine::RectTransform>& rect);
    void ApplyFrame(const CursorFrame& frame);
    CursorFrame CurrentFrame();
    void PlayClip(const Ref<System::String>& name, const Ref<System::Action>& onDone);
    // A timer sampling the pose across its frames at the pose player's 60 frames a second.
    Ref<TimerEntry> PlayPose(int32_t index, const Ref<System::Action>& onDone, float speed);
    void FollowTarget();
};
