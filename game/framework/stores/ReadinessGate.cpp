#include "game/framework/stores/ReadinessGate.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/timing/WaitAction.h"

using ActionList = System::Collections::Generic::List<System::Action>;

Ref<ReadinessGate> ReadinessGate::Instance()
{
    Statics& statics = StaticsOf<ReadinessGate>();
    if (statics.instance.Get() == nullptr)
    {
        Ref<ReadinessGate> gate = New<ReadinessGate>();
        gate->pendingRequests = New<System::Collections::Generic::Dictionary<System::String, ActionList>>();
        gate->deferredActions = New<ActionList>();
        statics.instance = gate;
    }
    return statics.instance;
}

void ReadinessGate::RunWhenReady(const Ref<System::Action>& action)
{
    Ref<ReadinessGate> gate = Instance();
    if (gate->holdCount == 0)
        action->Invoke();
    else
        gate->deferredActions->Add(action);
}

void ReadinessGate::Hold()
{
    ++Instance()->holdCount;
}

void ReadinessGate::Release()
{
    Ref<ReadinessGate> gate = Instance();
    if (gate->holdCount == 0)
    {
        // Below 0 the gate would count as held for ever and defer every later action.
        RederEngine::Debug::LogError(Str("ReadinessGate: Release without a matching Hold; ignored."));
        return;
    }
    if (gate->holdCount-- != 1)
        return;
    // The list is taken before it runs, so an action that holds and releases the gate itself runs
    // only what was deferred since, never this list again; actions deferred meanwhile join the pass.
    while (gate->holdCount == 0 && gate->deferredActions->get_Count() > 0)
    {
        Ref<ActionList> due = gate->deferredActions;
        gate->deferredActions = New<ActionList>();
        for (int32_t i = 0; i < due->get_Count(); ++i)
            (*due)[i]->Invoke();
    }
}

Ref<System::Action> ReadinessGate::HoldFor(const Ref<ReadinessHoldToken>& token)
{
    if (token->get_IsHolding())
        ThrowNew<System::InvalidOperationException>(
            System::String::Concat(Str("Already busy: "), token->get_HoldName(), Str(". Wait until it has finished.")));
    token->set_IsHolding(true);
    Hold();
    return System::Action::FromLambda([token] {
        token->set_IsHolding(false);
        Release();
    });
}

void ReadinessGate::SetRequestHandler(const Ref<ReadinessRequestHandler>& handler)
{
    Instance()->requestHandler = handler;
}

void ReadinessGate::Request(int32_t value, const Ref<System::Action>& callback)
{
    Ref<ReadinessGate> gate = Instance();
    const Ref<System::String> key = System::Int32{value}.ToString();
    Ref<ActionList> waiting;
    if (gate->pendingRequests->TryGetValue(key, waiting))
    {
        waiting->Add(callback);
        return;
    }
    // The callback waits before the handler is asked, so a handler that is ready at once runs it.
    waiting = New<ActionList>();
    waiting->Add(callback);
    gate->pendingRequests->set_Item(key, waiting);
    if (gate->requestHandler.Get() != nullptr)
        gate->requestHandler->Invoke(value, System::Action::FromLambda([value] { CompleteRequest(value); }));
    else
    {
        // Without a handler the request is answered after a wait on the game clock.
        WaitAction::CallAfter(System::Action::FromLambda([value] { CompleteRequest(value); }), kUnhandledRequestDelay);
    }
}

void ReadinessGate::CompleteRequest(int32_t value)
{
    Ref<ReadinessGate> gate = Instance();
    const Ref<System::String> key = System::Int32{value}.ToString();
    Ref<ActionList> waiting;
    if (!gate->pendingRequests->TryGetValue(key, waiting))
    {
        RederEngine::Debug::LogError(System::String::Concat(Str("ReadinessGate: request "), key, Str(" was completed twice; ignored.")));
        return;
    }
    for (int32_t i = 0; i < waiting->get_Count(); ++i)
        (*waiting)[i]->Invoke();
    gate->pendingRequests->Remove(key);
}

void ReadinessGate::Register(const Ref<ReadinessParticipant>& participant)
{
    Ref<ReadinessGate> gate = Instance();
    if (gate->participants.Get() == nullptr)
        gate->participants = New<System::Collections::Generic::List<ReadinessParticipant>>();
    gate->participants->Add(participant);
}

void ReadinessGate::PrepareAll(const Ref<System::ActionOf<bool>>& callback)
{
    Ref<ReadinessGate> gate = Instance();
    const int32_t count = gate->participants.Get() ? gate->participants->get_Count() : 0;
    if (count == 0)
    {
        if (callback.Get() != nullptr)
            callback->Invoke(true);
        return;
    }
    // Counts down to the last answer; the participants' own answers are not combined.
    Ref<System::Array<int32_t>> left = System::Array<int32_t>::New(1);
    (*left)[0] = count;
    Ref<System::ActionOf<bool>> countdown = System::ActionOf<bool>::FromLambda([left, callback](bool) {
        if ((*left)[0]-- == 1 && callback.Get() != nullptr)
            callback->Invoke(true);
    });
    for (int32_t i = 0; i < count; ++i)
        (*gate->participants)[i]->Prepare(countdown);
}

void ReadinessGate::PrepareNothing(Ref<System::ActionOf<bool>> done)
{
    done->Invoke(true);
}

REDER_CLASS_BEGIN(ReadinessParticipant, "", "ReadinessParticipant")
    REDER_METHOD(Prepare);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReadinessHoldToken, "", "ReadinessHoldToken")
    REDER_METHOD(get_IsHolding);
    REDER_METHOD(set_IsHolding);
    REDER_METHOD(get_HoldName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReadinessRequestHandler, "", "ReadinessRequestHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReadinessGate, "", "ReadinessGate")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(participants, kFieldPrivate);
    REDER_FIELD_ACCESS(requestHandler, kFieldPrivate);
    REDER_FIELD_ACCESS(pendingRequests, kFieldPrivate);
    REDER_FIELD_ACCESS(deferredActions, kFieldPrivate);
    REDER_FIELD_ACCESS(holdCount, kFieldPrivate);
    REDER_METHOD(RunWhenReady);
    REDER_METHOD(Hold);
    REDER_METHOD(Release);
    REDER_METHOD(HoldFor);
    REDER_METHOD(SetRequestHandler);
    REDER_METHOD(Request);
    REDER_METHOD(Register);
    REDER_STATIC_METHOD_SIGNATURE(PrepareAll, void(const Ref<System::ActionOf<bool>>&));
    REDER_METHOD(PrepareNothing);
REDER_CLASS_END()
