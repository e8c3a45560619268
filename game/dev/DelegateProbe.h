// DelegateProbe: a development check of the delegates. At start it combines handlers of the four
// forms its switches pick (a static function, an instance method, a closure, a value record)
// into a parameterless and a one-argument notification and a table keyed by form, calls them all
// with 4 and logs each call; an empty notification logs that instead.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class DelegateProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DelegateProbe, RederEngine::MonoBehaviour);
    static constexpr int32_t kValue = 4;
    static constexpr const char* kNoHandlers = "no handlers";

    void Start();
    void OnNotified();
    void OnNotifiedWith(int32_t value);

    bool useStatic;
    bool useInstance;
    bool useClosure;
    bool useValueRecord;
    Ref<System::Action> notification;
    Ref<System::ActionOf<int32_t>> valueNotification;
    Ref<System::Collections::Generic::Dictionary<int32_t, System::ActionOf<int32_t>>> table;
};
