#include "engine/objects/DelayedCallManager.h"
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/ManagedTempMemScope.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"

REDER_IMPLEMENT_CLASS(DelayedCallManager, "DelayedCallManager", "", 98, kTypeConcrete)

namespace
{
// The object of an entry as the instance-ID map has it; never loads.
Object* FindLiveObject(InstanceID id)
{
    return FindRegisteredObject(id);
}

int DestroyDelayed(Object* object, void*)
{
    DestroyObjectIfAllowed(object);
    return 0;
}
} // namespace

DelayedCallManager& GetDelayedCallManagerInstance()
{
    return static_cast<DelayedCallManager&>(*GetGameManagerByIndex(kManagerDelayedCallManager));
}

void DestroyObjectAfterDelay(Object& object, float delay)
{
    // A program without the player loop (the bundle tool) has no call manager to wait on.
    if (GetGameManagerByIndex(kManagerDelayedCallManager) == nullptr)
    {
        DestroyObjectIfAllowed(&object);
        return;
    }
    GetDelayedCallManagerInstance().ScheduleCall(DestroyDelayed, &object, nullptr, nullptr, kDestroyMode, delay, 0.0f);
}

DelayedCallManager::DelayedCallManager(MemLabelId label) : GlobalGameManager(label), m_NextEntry(m_Calls.end()), m_UpdateCounter(0) {}

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::CleanupBeforeDestroy()
{
    DropAllCalls();
    Super::CleanupBeforeDestroy();
}

DelayedCallManager::CallSet::iterator DelayedCallManager::Erase(CallSet::iterator entry)
{
    if (entry == m_NextEntry)
        ++m_NextEntry;
    CallSet::iterator next = std::next(entry);
    // Within a pass the node is kept for a call scheduled meanwhile: a call that reschedules
    // itself then costs no allocation.
    if (m_InPass)
        m_FreeNodes.push_back(m_Calls.extract(entry));
    else
        m_Calls.erase(entry);
    return next;
}

void DelayedCallManager::ScheduleCall(DelayedCallFunction callback, Object* object, void* userData, DelayedCallCleanup cleanup, uint32_t mode,
                                      float delay, float repeatRate)
{
    // A NaN time would break the ordering, and a repeat that does not move forward would run
    // forever within one pass. An infinite delay orders fine: it never comes due (a wait for
    // ever that stopping still finds).
    const bool repeats = repeatRate != 0.0f;
    if (std::isnan(delay) || (repeats && !std::isfinite(delay)) || !std::isfinite(repeatRate) || repeatRate < 0.0f)
    {
        ErrorString(FormatString("Delayed call refused: delay %f must be a number (finite when it repeats) and repeat rate %f finite, not negative.",
                                 double(delay), double(repeatRate))
                        .c_str());
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    TimeManager& time = GetTimeManager();
    double base;
    if ((mode & kRunFixedFrameRate) != 0)
        base = (mode & kRunDynamicFrameRate) != 0 && time.GetFrameTime() < time.GetFixedTime() ? time.GetFrameTime() : time.GetFixedTime();
    else if ((mode & kRunDynamicFrameRate) != 0)
        base = time.GetFrameTime();
    else
        base = time.GetCurTime();

    Call call;
    call.time = base + double(delay);
    call.frame = (mode & kWaitForNextFrame) != 0 ? int32_t(time.GetFrameCount() + 1) : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeats;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.object = object != nullptr ? object->GetInstanceID() : 0;
    call.mode = mode;
    call.timeStamp = m_UpdateCounter;
    // The running pass would only step over it (same time stamp): it joins after the pass, so
    // calls that reschedule themselves every frame do not double the pass.
    if (m_InPass)
        m_ScheduledInPass.push_back(call);
    else
        m_Calls.insert(m_Calls.end(), call);
}

// Inserts hint at the end: calls mostly come due after every other (a step that reschedules itself
// for the next frame), and then the set appends without walking down the tree. Equal times still
// keep their insertion order.
void DelayedCallManager::InsertScheduledInPass()
{
    for (const Call& call : m_ScheduledInPass)
    {
        if (m_FreeNodes.empty())
        {
            m_Calls.insert(m_Calls.end(), call);
            continue;
        }
        CallSet::node_type node = std::move(m_FreeNodes.back());
        m_FreeNodes.pop_back();
        node.value() = call;
        m_Calls.insert(m_Calls.end(), std::move(node));
    }
    m_ScheduledInPass.clear();
    if (!m_InPass)
        m_FreeNodes.clear();
}

void DelayedCallManager::CancelCalls(InstanceID object, DelayedCallFunction callback, DelayedCallPredicate predicate, void* predicateData)
{
    InsertScheduledInPass();
    for (CallSet::iterator entry = m_Calls.begin(); entry != m_Calls.end();)
    {
        if (entry->object != object || entry->callback != callback || (predicate != nullptr && predicate(entry->userData, predicateData) == 0))
        {
            ++entry;
            continue;
        }
        Call call = *entry;
        entry = Erase(entry);
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
}

void DelayedCallManager::CancelCalls(InstanceID object, DelayedCallFunction callbackA, DelayedCallFunction callbackB)
{
    InsertScheduledInPass();
    for (CallSet::iterator entry = m_Calls.begin(); entry != m_Calls.end();)
    {
        if (entry->object != object || (entry->callback != callbackA && entry->callback != callbackB))
        {
            ++entry;
            continue;
        }
        Call call = *entry;
        entry = Erase(entry);
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
}

bool DelayedCallManager::HasScheduledCall(InstanceID object, DelayedCallFunction callback, DelayedCallPredicate predicate, void* predicateData) const
{
    auto matches = [&](const Call& call) {
        return call.object == object && call.callback == callback && (predicate == nullptr || (predicate(call.userData, predicateData) & 1) != 0);
    };
    for (const Call& call : m_Calls)
        if (matches(call))
            return true;
    for (const Call& call : m_ScheduledInPass)
        if (matches(call))
            return true;
    return false;
}

void DelayedCallManager::RunDueCalls(uint32_t mask)
{
    ManagedTempMemScopeGuard scope;
    TimeManager& timeManager = GetTimeManager();
    double now = timeManager.GetCurTime();
    int32_t frame = int32_t(timeManager.GetFrameCount());
    ++m_UpdateCounter;
    // A pass run from inside another sees what the outer one scheduled so far.
    InsertScheduledInPass();
    const bool outerPass = m_InPass;
    m_InPass = true;

    for (CallSet::iterator entry = m_Calls.begin(); entry != m_Calls.end() && entry->time <= now; entry = m_NextEntry)
    {
        m_NextEntry = std::next(entry);
        if ((entry->mode & mask) == 0 || entry->timeStamp == m_UpdateCounter || frame < entry->frame)
            continue;

        Call call = *entry;
        Object* object = FindLiveObject(call.object);
        if (object == nullptr)
        {
            Erase(entry);
            if (call.cleanup != nullptr)
                call.cleanup(call.userData);
        }
        else if (call.repeat)
        {
            Call next = call;
            next.time = call.time + double(call.repeatRate);
            if ((call.mode & kWaitForNextFrame) != 0)
                next.frame = frame + 1;
            // A rate too small to move the time forward waits for the next pass instead.
            if (!(next.time > call.time))
                next.timeStamp = m_UpdateCounter;
            m_Calls.insert(m_Calls.end(), next);
            Erase(entry);
            call.callback(object, call.userData);
        }
        else
        {
            Erase(entry);
            if (call.callback(object, call.userData) == 1 && call.cleanup != nullptr)
                call.cleanup(call.userData);
        }
    }
    m_NextEntry = m_Calls.end();
    m_InPass = outerPass;
    InsertScheduledInPass();
}

void DelayedCallManager::DropAllCalls()
{
    InsertScheduledInPass();
    while (!m_Calls.empty())
    {
        Call call = *m_Calls.begin();
        Erase(m_Calls.begin());
        if ((call.mode & kRunOnClearAll) != 0)
            if (Object* object = FindLiveObject(call.object))
                call.callback(object, call.userData);
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
}
