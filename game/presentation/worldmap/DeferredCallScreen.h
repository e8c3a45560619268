// A screen that runs a call one dispatcher tick later behind the busy indicator, waits the delay
// its data gives, then reports completion to the screen manager. It can own a companion object
// whose reports run the same call, and offers a coroutine that calls back after some seconds.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "api/core/MonoBehaviour.h"
#include "game/presentation/menus/ScreenBehaviour.h"

class DeferredCallScreen;

// What Play reads its delay from.
class DeferredCallData : public System::Object
{
    REDER_CLASS(DeferredCallData, System::Object);
    virtual float get_Value() { return delay; }
    float delay;
};

// The companion prefab's three operations; its reports carry Play's data.
class ScreenCompanion : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenCompanion, RederEngine::MonoBehaviour);
    virtual void Begin() { running = true; }
    virtual void Subscribe(Ref<System::ActionOf<System::Object>> listener) { reported = listener; }
    virtual void Stop(bool) { running = false; }
    void Report(const Ref<System::Object>& data);

    Ref<System::ActionOf<System::Object>> reported;
    bool running;
};

class DelayCoroutine final : public System::Object, public System::Collections::IEnumerator
{
    REDER_CLASS(DelayCoroutine, System::Object);
    bool MoveNext() override;
    Ref<System::Object> get_Current() override { return current; }
    // NotSupportedException: a delay runs once.
    void Reset() override;

    int32_t state;
    Ref<System::Object> current;
    float delay;
    Ref<System::Action> callback;
};

class DeferredCallScreen final : public ScreenBehaviour
{
    REDER_CLASS(DeferredCallScreen, ScreenBehaviour);
    static constexpr const char* kObjectName = "DeferredCallScreen";
    // The name of the content's companion asset.
    static constexpr const char* kCompanionAsset = "ScreenCompanion";

    static Ref<DeferredCallScreen> Create();
    // The screen flags the screen manager reads.
    bool get_KeepsScene() { return true; }
    bool get_Modal() { return false; }
    // The call runs on the main-thread dispatcher's next tick; its wait is a game-time wait.
    void Play(Ref<System::Object> data);
    void SetCompanionActive(bool on);
    Ref<DelayCoroutine> DelayRoutine(const Ref<System::Action>& done, float seconds);

    Ref<ScreenCompanion> companion;
    Ref<System::ActionOf<DeferredCallScreen>> onDone;
    bool busy;
    // The prefab the companion is made from, set with the screen: the bundle loader has none.
};
