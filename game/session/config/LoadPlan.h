// LoadPlan: an authored list of weighted content loads run with a bounded number in flight and at
// most one start every 0.06 s, reporting a weighted progress that a loading screen polls. An
// exclusive item holds back further starts until it completes; items already in the app weigh 1%.
// LoadItem is one load: a bundle of the content loader, a file of a resource selector, or a file
// of the selector a platform chooser picked.
// The configuration stores one, so it sits with it; game/world/content/LoadPlan.cpp defines it
// beside the content loader that runs its loads.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class LoadPlan;
class LoadPlanTicker;
class ResourceSelector;
class ResourceSelectorPlatform;
class TimerService;

class LoadItem final : public System::Object
{
    REDER_CLASS(LoadItem, System::Object);
    static constexpr int32_t kLoaderBundle = 0;
    static constexpr int32_t kSelectorFile = 1;
    static constexpr int32_t kHolderFile = 2;
    static constexpr float kPreparedPriority = 100.0f;
    static constexpr float kLocalWeightFactor = 0.01f;

    void ctor()
    {
        weight = 1.0f;
        weightOverride = -1.0f;
    }
    // Other kinds load nothing and never complete.
    void Start(const Ref<LoadPlan>& plan, float priority);
    void Prepare();
    float GetProgress();
    float GetWeight();
    bool IsLocal();
    // The error of the item's request, or none.
    Ref<System::String> GetError();
    Ref<System::String> ToString() override;

    Ref<System::String> key;
    Ref<ResourceSelector> selector;
    Ref<ResourceSelectorPlatform> selectorHolder;
    int32_t kind;
    bool exclusive;
    bool done;
    float weight;
    float weightOverride;
    bool prepared;
};

class LoadPlan final : public RederEngine::ScriptableObject
{
    REDER_CLASS(LoadPlan, RederEngine::ScriptableObject);
    static constexpr float kStartInterval = 0.06f;
    static constexpr float kExclusivePriority = 100.0f;
    static constexpr float kCompleteProgress = 0.999999f;

    void ctor();
    void Reset();
    // Once until the next Reset: starts the first load and the per-frame ticker (one ticker for
    // the plan's life, so a plan begun again does not advance twice a frame).
    void Begin();
    void Tick();
    void StartNext();
    void ScheduleNext();
    void PrepareNext();
    void OnItemDone(const Ref<LoadItem>& item);
    // Recomputed at most once per refresh interval.
    float GetProgress();
    void RefreshProgress();

    float refreshInterval;
    int32_t inFlightLimit;
    Ref<System::Array<LoadItem>> items;
    bool started;
    bool blocked;
    int32_t inFlight;
    float progress;
    float lastRefreshTime;
    int32_t nextIndex;
    int32_t preparedIndex;
    Ref<TimerService> timers;
    Ref<LoadPlanTicker> ticker;
};

// Runs one action each frame: the load plan's ticker.
class LoadPlanTicker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LoadPlanTicker, RederEngine::MonoBehaviour);
    void Update();
    Ref<System::Action> action;
};
