// ReadinessGate: lets game code wait until the game is ready for something. Holds defer actions
// until the last hold is released; keyed requests ask one handler to prepare a value and call
// every waiting callback when it is done; registered participants are all asked to prepare before
// one callback runs. Main thread only.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"

// Something that can be asked to get ready; it reports once through the callback.
class ReadinessParticipant
{
    REDER_INTERFACE(ReadinessParticipant);
    virtual void Prepare(Ref<System::ActionOf<bool>> done) = 0;
};

// An object that holds the gate at most once at a time (a busy data store, for one).
class ReadinessHoldToken
{
    REDER_INTERFACE(ReadinessHoldToken);
    virtual bool get_IsHolding() = 0;
    virtual void set_IsHolding(bool value) = 0;
    // The name that the error for a second hold gives.
    virtual Ref<System::String> get_HoldName() = 0;
};

// Prepares the value and calls the completion once.
class ReadinessRequestHandler final : public DelegateOf<ReadinessRequestHandler, void(int32_t, Ref<System::Action>)>
{
    REDER_CLASS(ReadinessRequestHandler, System::MulticastDelegate);
};

class ReadinessGate final : public System::Object
{
    REDER_CLASS(ReadinessGate, System::Object);

    // Seconds a request waits when no handler is installed.
    static constexpr float kUnhandledRequestDelay = 2.0f;

    static void RunWhenReady(const Ref<System::Action>& action);
    static void Hold();
    // An unmatched release is logged and ignored: the count never drops below 0.
    static void Release();
    // Holds until the returned callback runs; a token that already holds raises
    // InvalidOperationException naming it, and nothing changes.
    static Ref<System::Action> HoldFor(const Ref<ReadinessHoldToken>& token);
    static void SetRequestHandler(const Ref<ReadinessRequestHandler>& handler);
    static void Request(int32_t value, const Ref<System::Action>& callback);
    static void Register(const Ref<ReadinessParticipant>& participant);
    // The callback answers once, after the last participant, always true.
    static void PrepareAll(const Ref<System::ActionOf<bool>>& callback);
    static void PrepareAll() { PrepareAll(nullptr); }
    // A preparation that is ready at once.
    static void PrepareNothing(Ref<System::ActionOf<bool>> done);
    static int32_t get_HoldCount() { return Instance()->holdCount; }

    struct Statics
    {
        Ref<ReadinessGate> instance;
    };

    Ref<System::Collections::Generic::List<ReadinessParticipant>> participants;
    Ref<ReadinessRequestHandler> requestHandler;
    Ref<System::Collections::Generic::Dictionary<System::String, System::Collections::Generic::List<System::Action>>> pendingRequests;
    Ref<System::Collections::Generic::List<System::Action>> deferredActions;
    int32_t holdCount;

private:
    static Ref<ReadinessGate> Instance();
    // A second completion of a key is logged and ignored.
    static void CompleteRequest(int32_t value);
};
