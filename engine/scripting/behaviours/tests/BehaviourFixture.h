// Game scripts for the script-component tests and a fixture that gives every test a fresh object
// model with the update managers, a time manager on a manual clock, the delayed-call manager and
// a scripting manager over the fixture's assemblies plus "Assembly-Behaviours.dll". Frame()
// drives the per-frame passes in the player loop's order.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/core/time/Clock.h"
#include "engine/scripting/behaviours/tests/BehaviourDoubles.h"

class GameObject;
class MonoManager;
class MonoScript;
class TimeManager;
class DelayedCallManager;
namespace RederEngine { class Coroutine; }

inline constexpr const char* kBehaviourScriptsAssembly = "Assembly-Behaviours.dll";

namespace Scripts
{
// Every message a script receives, as "<name> <message>", in order.
struct ScriptLog
{
    static inline std::vector<std::string> entries;
    static void Add(System::Object* script, const char* message);
    // Entries of one script only, without its name.
    static std::vector<std::string> Of(const char* name);
};

// Receives every life-cycle and per-frame message; a test may hook into Update.
class Recorder : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Recorder, RederEngine::MonoBehaviour);
    void __internalAwake() { ScriptLog::Add(this, "__internalAwake"); }
    void Awake() { ScriptLog::Add(this, "Awake"); }
    void OnEnableINTERNAL() { ScriptLog::Add(this, "OnEnableINTERNAL"); }
    void OnEnable() { ScriptLog::Add(this, "OnEnable"); }
    void Start() { ScriptLog::Add(this, "Start"); }
    void Update();
    void FixedUpdate() { ScriptLog::Add(this, "FixedUpdate"); }
    void LateUpdate() { ScriptLog::Add(this, "LateUpdate"); }
    void OnDisable() { ScriptLog::Add(this, "OnDisable"); }
    void OnDestroy() { ScriptLog::Add(this, "OnDestroy"); }

    static inline std::function<void(Recorder&)> onUpdate;
};

// Its first Update takes a parameter.
class OverloadedUpdate : public RederEngine::MonoBehaviour
{
    REDER_CLASS(OverloadedUpdate, RederEngine::MonoBehaviour);
    void Update(int32_t) {}
    void Update() {}
};

class CoroutineStart : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CoroutineStart, RederEngine::MonoBehaviour);
    Ref<System::Collections::IEnumerator> Start();
};

class PauseListener : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PauseListener, RederEngine::MonoBehaviour);
    void OnApplicationPause(bool) {}
};

class PauseAsInt : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PauseAsInt, RederEngine::MonoBehaviour);
    void OnApplicationPause(int32_t) {}
};

// A game script that carries a native class's name.
class NamedLikeTransform : public RederEngine::MonoBehaviour
{
    REDER_CLASS(NamedLikeTransform, RederEngine::MonoBehaviour);
};

// Message methods whose parameter classes stand for native classes.
class NativeParameters : public RederEngine::MonoBehaviour
{
    REDER_CLASS(NativeParameters, RederEngine::MonoBehaviour);
    void OnTransformTaken(Ref<NamedLikeTransform>) {}
    void OnBehaviourTaken(Ref<Recorder>) {}
};

class AbstractScript : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AbstractScript, RederEngine::MonoBehaviour);
    virtual void Hook() = 0;
    void Update() {}
};

// Its Awake throws.
class Thrower : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Thrower, RederEngine::MonoBehaviour);
    void Awake();
    void OnDisable() { ScriptLog::Add(this, "OnDisable"); }
    void Update() { ScriptLog::Add(this, "Update"); }
};

// Inner in Middle in Outer.
class Outer : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Outer, RederEngine::MonoBehaviour);
    class Middle : public RederEngine::MonoBehaviour
    {
        REDER_CLASS(Middle, RederEngine::MonoBehaviour);
        class Inner : public RederEngine::MonoBehaviour
        {
            REDER_CLASS(Inner, RederEngine::MonoBehaviour);
        };
    };
};

class Settings : public RederEngine::ScriptableObject
{
    REDER_CLASS(Settings, RederEngine::ScriptableObject);
};

// Coroutines the tests start; each logs its steps.
class Runner : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Runner, RederEngine::MonoBehaviour);
    void Update() { ScriptLog::Add(this, "Update"); }
    void FixedUpdate();
    Ref<System::Collections::IEnumerator> YieldNulls();
    Ref<System::Collections::IEnumerator> WaitFixed();
    Ref<System::Collections::IEnumerator> WaitNaN();
    Ref<System::Collections::IEnumerator> WaitForever();
    Ref<System::Collections::IEnumerator> WaitFrames(int32_t frames);
    Ref<System::Collections::IEnumerator> WaitOn(Ref<RederEngine::Coroutine> other, Ref<System::String> label);
    // Yields Nested(2) and goes on when it has finished.
    Ref<System::Collections::IEnumerator> Outer();
    Ref<System::Collections::IEnumerator> Nested(int32_t frames);

    // FixedUpdate starts WaitFixed once when set.
    static inline bool startWaitFixedInFixedUpdate = false;
};

// An enumerator whose Current getter stops every coroutine of its owner, then yields a nested
// enumerator of the owner's.
class StopsInCurrent final : public System::Object, public System::Collections::IEnumerator
{
    REDER_CLASS(StopsInCurrent, System::Object);
    bool MoveNext() override { return true; }
    Ref<System::Object> get_Current() override;
    void Reset() override {}
    Ref<Runner> owner;
};

// Destroys its own behaviour at once, once, from the message a flag names.
class SelfDestroyer : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SelfDestroyer, RederEngine::MonoBehaviour);
    void OnDidApplyAnimationProperties();
    void Update() {}
    void OnDisable();
    void OnDestroy() { ScriptLog::Add(this, "OnDestroy"); }

    static inline bool destroyOnDidApplyAnimationProperties = false;
    static inline bool destroyOnDisable = false;
    // Destroys its GameObject, not only itself, when set.
    static inline bool destroyGameObject = false;
};
} // namespace Scripts

class BehaviourTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active (or inactive) GameObject with a Transform.
    GameObject& NewGameObject(const char* name, bool active = true);
    // A script component of the class's script asset (made on first use), enabled or not,
    // added to the GameObject and awoken as adding a component does.
    ::MonoBehaviour& AddScript(GameObject& gameObject, ManagedClass* klass, bool enabled = true);
    MonoScript& ScriptFor(ManagedClass* klass);
    // One frame: time, start-up pass, fixed steps, Update, delayed frame-rate passes, LateUpdate,
    // end of frame. Each phase leaves a marker in the log ("-- update" ...) when asked.
    void Frame(bool markPhases = false);

    ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
    MonoManager* m_Manager = nullptr;
};
