// RederEngine.Analytics: custom events and transactions from scripts (Analytics, CustomEventData)
// and the session notification (AnalyticsSessionInfo). The checks and the sending are the native
// service's; these classes marshal the values and own the native event of a CustomEventData.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

namespace RederEngine::Analytics
{
enum class AnalyticsResult : int32_t
{
    Ok = 0,
    NotInitialized = 1,
    AnalyticsDisabled = 2,
    TooManyItems = 3,
    SizeLimitReached = 4,
    TooManyRequests = 5,
    InvalidData = 6,
};

enum class AnalyticsSessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

using EventValues = System::Collections::Generic::Dictionary<System::String, System::Object>;

class CustomEventData : public System::Object
{
    REDER_CLASS(CustomEventData, System::Object);

    void ctor(Ref<System::String> eventName);
    // Destroys the native event once, however often it is called.
    void Dispose();
    void Finalize() override;

    // False for a key already present. ArgumentNullException("_reder_self") once disposed.
    bool AddString(Ref<System::String> key, Ref<System::String> value);
    bool AddInt32(Ref<System::String> key, int32_t value);
    bool AddUInt32(Ref<System::String> key, uint32_t value);
    bool AddInt64(Ref<System::String> key, int64_t value);
    bool AddUInt64(Ref<System::String> key, uint64_t value);
    bool AddBool(Ref<System::String> key, bool value);
    bool AddDouble(Ref<System::String> key, double value);
    // One parameter per entry, by the value's exact type; ArgumentException for a reference type
    // that is not a string.
    bool AddEntries(Ref<EventValues> data);

    void* m_Ptr;
};

class Analytics : public System::Object
{
    REDER_CLASS(Analytics, System::Object);

    static bool IsInitialized();
    // ArgumentException for an empty product id or currency. The amount is a double here: the
    // runtime has no decimal type.
    static AnalyticsResult ReportTransaction(Ref<System::String> productId, double amount, Ref<System::String> currency, Ref<System::String> receiptData,
                                             Ref<System::String> receiptSignature, bool usingIAPService);
    // ArgumentException for an empty name; a null dictionary sends the name only.
    static AnalyticsResult ReportCustomEvent(Ref<System::String> eventName, Ref<EventValues> eventData);
};

class AnalyticsSessionInfo : public System::Object
{
    REDER_CLASS(AnalyticsSessionInfo, System::Object);

    class SessionStateChangedHandler final : public DelegateOf<SessionStateChangedHandler, void(AnalyticsSessionState, int64_t, int64_t, bool)>
    {
        REDER_CLASS(SessionStateChangedHandler, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<SessionStateChangedHandler> StateChanged;
    };

    static void add_StateChanged(Ref<SessionStateChangedHandler> handler);
    static void remove_StateChanged(Ref<SessionStateChangedHandler> handler);
    // Called by the engine at every change of the session.
    static void CallSessionStateChanged(AnalyticsSessionState state, int64_t sessionId, int64_t sessionElapsedTime, bool sessionChanged);
};

// The managed "ContinuousEvent" (the engine looks it up by name with the module's others; it binds
// no members). The native name differs from the engine's ContinuousEvent namespace beside it.
class ManagedContinuousEvent : public System::Object
{
    REDER_CLASS(ManagedContinuousEvent, System::Object);
};
} // namespace RederEngine::Analytics

REDER_ENUM(RederEngine::Analytics::AnalyticsResult);
REDER_ENUM(RederEngine::Analytics::AnalyticsSessionState);
