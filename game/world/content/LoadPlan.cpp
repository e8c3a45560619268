#include "game/session/config/LoadPlan.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"
#include "game/framework/timing/TimerService.h"

namespace
{
// Kind 2's selector; none when the holder picked none.
Ref<ResourceSelector> HeldSelector(const Ref<ResourceSelectorPlatform>& holder)
{
    Ref<ResourceSelector> selected = holder->get_Selected();
    return RederEngine::Object::OperatorBool(selected) ? selected : nullptr;
}
} // namespace

void LoadItem::Start(const Ref<LoadPlan>& plan, float priority)
{
    if (prepared)
        priority = kPreparedPriority;
    Ref<LoadItem> self = this;
    auto finished = [plan, self] { plan->OnItemDone(self); };
    switch (kind)
    {
        case kLoaderBundle:
            ContentLoader::get_Instance()->LoadBundle(key, ContentLoader::BundleCallback::FromLambda([finished](Ref<RederEngine::AssetBundle>) { finished(); }), priority);
            break;
        case kSelectorFile:
            selector->Load(key, ResourceSelector::PathCallback::FromLambda([finished](Ref<System::String>) { finished(); }), nullptr, priority);
            break;
        case kHolderFile:
            if (Ref<ResourceSelector> held = HeldSelector(selectorHolder))
                held->Load(key, ResourceSelector::PathCallback::FromLambda([finished](Ref<System::String>) { finished(); }), nullptr, priority);
            else
                finished();
            break;
        default: break;
    }
}

void LoadItem::Prepare()
{
    if (prepared)
        return;
    prepared = true;
    const Ref<ResourceSelector::PathCallback> ignored = ResourceSelector::PathCallback::FromLambda([](Ref<System::String>) {});
    switch (kind)
    {
        case kLoaderBundle:
            ContentLoader::get_Instance()->Prepare(key, kPreparedPriority);
            break;
        case kSelectorFile: selector->Load(key, ignored, nullptr, kPreparedPriority); break;
        case kHolderFile:
            if (Ref<ResourceSelector> held = HeldSelector(selectorHolder))
                held->Load(key, ignored, nullptr, kPreparedPriority);
            break;
        default: break;
    }
}

float LoadItem::GetProgress()
{
    switch (kind)
    {
        case kLoaderBundle: return ContentLoader::get_Instance()->GetBundleProgress(key);
        case kSelectorFile: return selector->GetProgress(key);
        case kHolderFile:
        {
            Ref<ResourceSelector> held = HeldSelector(selectorHolder);
            return held ? held->GetProgress(key) : 1.0f;
        }
        default: return 0.0f;
    }
}

bool LoadItem::IsLocal()
{
    switch (kind)
    {
        case kLoaderBundle: return ContentLoader::get_Instance()->IsStreamingBundle(key);
        case kSelectorFile: return selector->IsLocal(key);
        case kHolderFile:
        {
            Ref<ResourceSelector> held = HeldSelector(selectorHolder);
            return held && held->IsLocal(key);
        }
        default: return false;
    }
}

float LoadItem::GetWeight()
{
    if (weightOverride >= 0.0f)
        return weightOverride;
    return IsLocal() ? weight * kLocalWeightFactor : weight;
}

Ref<System::String> LoadItem::GetError()
{
    switch (kind)
    {
        case kLoaderBundle: return ContentLoader::get_Instance()->GetBundleError(key);
        case kSelectorFile: return selector->GetError(key);
        case kHolderFile:
        {
            Ref<ResourceSelector> held = HeldSelector(selectorHolder);
            return held ? held->GetError(key) : nullptr;
        }
        default: return nullptr;
    }
}

Ref<System::String> LoadItem::ToString()
{
    static const char* const kKinds[] = {"LoaderBundle", "SelectorFile", "HolderFile"};
    const char* name = kind >= 0 && kind <= 2 ? kKinds[kind] : "Unknown";
    return System::String::Concat(Str(name), Str(" item "), key);
}

void LoadPlan::ctor()
{
    RederEngine::ScriptableObject::ctor();
    refreshInterval = 3.0f;
    inFlightLimit = 10;
    items = System::Array<LoadItem>::New(0);
    preparedIndex = -1;
}

void LoadPlan::Reset()
{
    started = false;
    blocked = false;
    inFlight = 0;
    progress = 0.0f;
    nextIndex = 0;
    preparedIndex = -1;
    lastRefreshTime = RederEngine::Time::get_realtimeSinceStartup();
}

void LoadPlan::Begin()
{
    if (started)
        return;
    started = true;
    timers = New<TimerService>();
    if (!RederEngine::Object::OperatorBool(ticker))
    {
        Ref<LoadPlan> self = this;
        ticker = New<RederEngine::GameObject>(Str("LoadPlan"))->AddComponent<LoadPlanTicker>();
        ticker->action = System::Action::FromLambda([self] { self->Tick(); });
    }
    StartNext();
}

void LoadPlan::Tick()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
}

void LoadPlan::StartNext()
{
    if (blocked || inFlight >= inFlightLimit || nextIndex >= items->get_Length())
        return;
    const int32_t index = nextIndex++;
    Ref<LoadItem> item = (*items)[index];
    ++inFlight;
    float priority;
    if (item->exclusive)
    {
        priority = kExclusivePriority;
        blocked = true;
    }
    else
        priority = float(items->get_Length() - index) / float(items->get_Length());
    item->Start(this, priority);
    ScheduleNext();
    PrepareNext();
}

void LoadPlan::ScheduleNext()
{
    if (timers->get_Count() > 0)
        timers->CompleteAll();
    Ref<LoadPlan> self = this;
    timers->Add(kStartInterval, nullptr, System::Action::FromLambda([self] { self->StartNext(); }));
}

void LoadPlan::PrepareNext()
{
    for (int32_t i = preparedIndex + 1; i < items->get_Length(); ++i)
    {
        Ref<LoadItem> item = (*items)[i];
        if (item->done)
        {
            preparedIndex = i;
            continue;
        }
        item->Prepare();
        return;
    }
}

void LoadPlan::OnItemDone(const Ref<LoadItem>& item)
{
    // A completion heard twice must not free a second slot.
    if (item->done)
        return;
    item->done = true;
    RefreshProgress();
    --inFlight;
    if (item->exclusive)
        blocked = false;
    ScheduleNext();
}

float LoadPlan::GetProgress()
{
    if (RederEngine::Time::get_realtimeSinceStartup() > lastRefreshTime + refreshInterval)
        RefreshProgress();
    return progress;
}

void LoadPlan::RefreshProgress()
{
    lastRefreshTime = RederEngine::Time::get_realtimeSinceStartup();
    if (progress >= kCompleteProgress)
        return;
    float loaded = 0.0f;
    float total = 0.0f;
    for (const Ref<LoadItem>& item : *items)
    {
        const float itemWeight = item->GetWeight();
        loaded += item->GetProgress() * itemWeight;
        total += itemWeight;
    }
    // Nothing to weigh (no items, or all of weight 0) is complete rather than NaN.
    progress = total > 0.0f ? loaded / total : 1.0f;
}

void LoadPlanTicker::Update()
{
    if (action.Get() != nullptr)
        action->Invoke();
}

REDER_CLASS_BEGIN(LoadItem, "", "LoadItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(key);
    REDER_FIELD(selector);
    REDER_FIELD(selectorHolder);
    REDER_FIELD(kind);
    REDER_FIELD(exclusive);
    REDER_FIELD_ACCESS(done, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD(weight);
    REDER_FIELD(weightOverride);
    REDER_FIELD_ACCESS(prepared, kFieldPublic | kFieldNotSerialized);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Prepare);
    REDER_METHOD(GetProgress);
    REDER_METHOD(GetWeight);
    REDER_METHOD(IsLocal);
    REDER_METHOD(GetError);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LoadPlan, "", "LoadPlan")
    REDER_FIELD(refreshInterval);
    REDER_FIELD(inFlightLimit);
    REDER_FIELD(items);
    REDER_FIELD_ACCESS(started, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(blocked, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(inFlight, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(progress, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(lastRefreshTime, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(nextIndex, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(preparedIndex, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(timers, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(ticker, kFieldPrivate | kFieldNotSerialized);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Reset);
    REDER_METHOD(Begin);
    REDER_METHOD(Tick);
    REDER_METHOD(StartNext);
    REDER_METHOD(ScheduleNext);
    REDER_METHOD(PrepareNext);
    REDER_METHOD(OnItemDone);
    REDER_METHOD(GetProgress);
    REDER_METHOD(RefreshProgress);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LoadPlanTicker, "", "LoadPlanTicker")
    REDER_FIELD(action);
    REDER_METHOD(Update);
REDER_CLASS_END()
