// LevelGoalsPanel: the on-screen list of the running level's goals, one slot per goal with its
// icon and label. It fades in when opened and fades out by itself once the hero has walked more
// than a set distance from where it stood when the panel opened.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class CanvasGroup;
namespace UI
{
class Image;
class Text;
} // namespace UI
} // namespace RederEngine
class TimerService;
class ValueStore;

class GoalSlot final : public System::Object
{
    REDER_CLASS(GoalSlot, System::Object);
    Ref<RederEngine::UI::Image> icon;
    Ref<RederEngine::UI::Text> label;
};

class LevelGoalsPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelGoalsPanel, RederEngine::MonoBehaviour);
    static constexpr float kFadeSeconds = 0.5f;

    void ctor();
    // The goal definitions come from the store; the goals from the running level (its first goal
    // is not listed).
    void Open(Ref<ValueStore> store);
    void Hide();
    void Update();
    float get_Alpha();
    void set_Alpha(float value);

    float dismissDistance;
    Ref<RederEngine::CanvasGroup> canvasGroup;
    Ref<System::Array<GoalSlot>> slots;
    Ref<TimerService> timers;
    bool anchored;
    RederEngine::Vector3 anchor;
};
