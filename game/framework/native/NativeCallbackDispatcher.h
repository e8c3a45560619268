// NativeCallbackDispatcher: the component on "zintarIC_cbr" that turns a plug-in's answer (a
// callback name) into the callback registered under that name. Names are the decimal numbers
// 1, 2, 3 ... and never come back within a run. Expiry is in game time and is enforced only by
// the sweep that a registration may run, so an answer after its time-out still runs when no
// sweep came in between.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"

struct NativeCallbackEntry
{
    Ref<System::Action> callback;
    Ref<System::String> name;
    float expiry;
    bool oneShot;
    Ref<System::Object> data;
};
REDER_VALUE_TYPE(NativeCallbackEntry);

class NativeCallbackDispatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(NativeCallbackDispatcher, RederEngine::MonoBehaviour);

    static constexpr float kSweepInterval = 10.0f;

    struct Statics
    {
        Ref<NativeCallbackDispatcher> instance;
    };

    static Ref<NativeCallbackDispatcher> get_Instance();
    static Ref<System::String> get_ObjectName() { return Str("zintarIC_cbr"); }
    static Ref<System::String> get_MethodName() { return Str("iosCallback"); }
    static Ref<System::String> get_SocialObjectName() { return Str("zintra_social"); }

    Ref<System::String> Register(const Ref<System::Action>& callback, bool oneShot, const Ref<System::Object>& data, float timeout);
    Ref<System::String> RegisterOnce(const Ref<System::Action>& callback, const Ref<System::Object>& data, float timeout)
    {
        return Register(callback, true, data, timeout);
    }
    Ref<System::String> RegisterPersistent(const Ref<System::Action>& callback, const Ref<System::Object>& data, float timeout)
    {
        return Register(callback, false, data, timeout);
    }
    // The plug-ins' answer: runs the first entry of that name; unknown names are ignored.
    void iosCallback(const Ref<System::String>& name);
    void Unregister(const Ref<System::String>& name);
    int32_t get_EntryCount();

    void Awake();

private:
    void Sweep();
    void RemoveAt(int32_t index);

    Ref<System::Collections::Generic::List<NativeCallbackEntry>> entries;
    float lastPurge;
    int32_t counter;
};
