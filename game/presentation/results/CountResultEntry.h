#pragma once
#include "game/session/values/LevelValue.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
class Animation;
class Behaviour;
namespace UI
{
class Graphic;
class Text;
} // namespace UI
} // namespace RederEngine
class GoalDefinition;
class GoalResult;
class ResultsWindow;

class ResultEntry : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ResultEntry, RederEngine::MonoBehaviour);
    virtual int32_t get_Kind() = 0;
    virtual void Play(Ref<ResultsWindow> window) = 0;
    virtual void SetData(Ref<GoalResult> result);
    // Where the bubble points: the anchor offset in the entry's space, in world x and y.
    static RederEngine::Vector2 GetAnchor(const Ref<ResultEntry>& entry);
    void OnTapped(Ref<ResultsWindow> window);

    RederEngine::Vector2 anchorOffset;
    Ref<GoalDefinition> objective;
};

// A count that counts up, a marker between two heights and the count's threshold.
class CountResultEntry final : public ResultEntry
{
    REDER_CLASS(CountResultEntry, ResultEntry);
    static constexpr int32_t kKind = LevelValue::Gems;
    static constexpr float kMarkerSeconds = 3.0f;
    static constexpr float kCountSeconds = 1.0f;
    int32_t get_Kind() override { return kKind; }
    void SetData(Ref<GoalResult> result) override;
    void Play(Ref<ResultsWindow> window) override;
    void PlaceMarker(float fraction);

    Ref<RederEngine::UI::Text> bestText;
    Ref<RederEngine::UI::Text> countText;
    Ref<RederEngine::UI::Text> flyText;
    Ref<RederEngine::UI::Text> thresholdText;
    float fullHeight;
    float emptyHeight;
    Ref<RederEngine::Component> marker;
    bool improved;
    float fractionTarget;
    int32_t countTarget;
    Ref<System::Array<RederEngine::Component>> completeObjects;
    Ref<RederEngine::Component> completeMarker;
    uint32_t soundStart;
    uint32_t soundEnd;
    Ref<RederEngine::Behaviour> countEffect;
    Ref<RederEngine::Behaviour> completeEffect;
};

// One badge icon, achieved or not.
class BadgeResultEntry final : public ResultEntry
{
    REDER_CLASS(BadgeResultEntry, ResultEntry);
    static constexpr int32_t kKind = LevelValue::FinishedSubMaps;
    void ctor() { effectDelay = 0.25f; }
    int32_t get_Kind() override { return kKind; }
    void SetData(Ref<GoalResult> result) override;
    void Play(Ref<ResultsWindow> window) override;

    Ref<RederEngine::UI::Graphic> icon;
    bool achievedNow;
    float effectDelay;
    Ref<RederEngine::Animation> clipPlayer;
    Ref<System::String> newClip;
    Ref<System::String> againClip;
    uint32_t soundNew;
    Ref<RederEngine::Behaviour> effect;
};
