// Callbacks bound to an object that run later, once or repeatedly: Invoke and InvokeRepeating, the
// deferred Start of script components, coroutine continuations and delayed destruction. Each
// entry names the update passes that may run it through mode bits; several player-loop steps run
// the manager with their own bit.
#pragma once
#include <cstdint>
#include <set>
#include <vector>
#include "engine/core/memory/StlAllocator.h"
#include "engine/objects/GameManager.h"

// Pass bits and options of an entry.
enum DelayedCallMode : uint32_t
{
    kRunFixedFrameRate = 1,   // FixedUpdate
    kRunDynamicFrameRate = 2, // Update and after LateUpdate
    kRunStartupFrame = 4,     // EarlyUpdate
    kWaitForNextFrame = 8,    // not before the next frame
    kAfterLoadingCompleted = 16,
    kEndOfFrame = 32,
    kRunOnClearAll = 64,      // run when the manager is cleared

    kInvokeMode = kRunFixedFrameRate | kRunDynamicFrameRate,                     // 3
    kDeferredStartMode = kInvokeMode | kRunStartupFrame,                        // 7, with delay -10
    kNextFrameCoroutineMode = kRunDynamicFrameRate | kWaitForNextFrame,          // 10
    kDestroyMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunOnClearAll,  // 67
};

// For a one-shot entry, answering 1 means the call is finished and its clean-up may run.
typedef int (*DelayedCallFunction)(Object* object, void* userData);
typedef void (*DelayedCallCleanup)(void* userData);
// Non-zero selects an entry (bit 0 for HasScheduledCall).
typedef int (*DelayedCallPredicate)(void* userData, void* predicateData);

class DelayedCallManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(DelayedCallManager, GlobalGameManager)
public:
    explicit DelayedCallManager(MemLabelId label);
    ~DelayedCallManager() override;

    // Drops every entry first (DropAllCalls).
    void CleanupBeforeDestroy() override;

    // Due time = base + delay, the base being the fixed time (mode bit 1), the smaller of fixed
    // and frame time (bits 1 and 2), the frame time (bit 2) or else the time manager's current
    // time. A pass that is running when the entry is scheduled never runs it. A non-finite delay
    // or repeat rate, or a negative repeat rate, is refused (logged) and the clean-up runs at once.
    void ScheduleCall(DelayedCallFunction callback, Object* object, void* userData, DelayedCallCleanup cleanup, uint32_t mode, float delay,
                      float repeatRate);
    // Removes the object's entries of that callback that the predicate selects (all without a
    // predicate), running their clean-ups.
    void CancelCalls(InstanceID object, DelayedCallFunction callback, DelayedCallPredicate predicate = nullptr, void* predicateData = nullptr);
    void CancelCalls(InstanceID object, DelayedCallFunction callbackA, DelayedCallFunction callbackB);
    bool HasScheduledCall(InstanceID object, DelayedCallFunction callback, DelayedCallPredicate predicate = nullptr,
                          void* predicateData = nullptr) const;
    // One pass over the due entries that share a bit with mask.
    void RunDueCalls(uint32_t mask);
    // Runs the entries marked to run on clearing (when their object exists), then drops everything
    // with clean-ups.
    void DropAllCalls();
    size_t GetCallCount() const { return m_Calls.size() + m_ScheduledInPass.size(); }

private:
    struct Call
    {
        double time;
        int32_t frame; // -1: no frame condition
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCallFunction callback;
        DelayedCallCleanup cleanup;
        InstanceID object;
        uint32_t mode;
        int32_t timeStamp; // the update counter when scheduled
    };
    struct ByTime
    {
        bool operator()(const Call& a, const Call& b) const { return a.time < b.time; }
    };
    // Equal times keep insertion order (a multiset inserts after its equals).
    typedef std::multiset<Call, ByTime, stl_allocator<Call, kMemManagerId>> CallSet;

    // Removes an entry and keeps the running pass's next entry valid.
    CallSet::iterator Erase(CallSet::iterator entry);
    // Moves the calls scheduled during the running pass into the set, in the order they came.
    void InsertScheduledInPass();

    CallSet m_Calls;
    std::vector<Call, stl_allocator<Call, kMemManagerId>> m_ScheduledInPass;
    std::vector<CallSet::node_type, stl_allocator<CallSet::node_type, kMemManagerId>> m_FreeNodes; // erased within the pass
    bool m_InPass = false;
    CallSet::iterator m_NextEntry; // the entry the running pass looks at next
    int32_t m_UpdateCounter;
};

// Game-manager slot 8.
DelayedCallManager& GetDelayedCallManagerInstance();
// Destroys the object (if allowed) after the delay, or when the manager is cleared before.
void DestroyObjectAfterDelay(Object& object, float delay);
