#include "engine/scripting/behaviours/tests/BehaviourFixture.h"

#include <cmath>
#include <limits>
#include <mutex>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/runtime/ManagedHeap.h"

namespace Scripts
{
void ScriptLog::Add(System::Object* script, const char* message)
{
    auto* native = static_cast<::MonoBehaviour*>(static_cast<RederEngine::Object*>(script)->m_CachedPtr);
    entries.push_back(std::string(native ? native->GetName() : "?") + " " + message);
}

std::vector<std::string> ScriptLog::Of(const char* name)
{
    std::vector<std::string> result;
    const std::string prefix = std::string(name) + " ";
    for (const std::string& entry : entries)
        if (entry.rfind(prefix, 0) == 0)
            result.push_back(entry.substr(prefix.size()));
        else if (entry.rfind("-- ", 0) == 0)
            result.push_back(entry);
    return result;
}

void Recorder::Update()
{
    ScriptLog::Add(this, "Update");
    if (onUpdate)
        onUpdate(*this);
}

void Thrower::Awake()
{
    ThrowNew<System::InvalidOperationException>(Str("Awake failed"));
}

Ref<System::Collections::IEnumerator> CoroutineStart::Start()
{
    ScriptLog::Add(this, "Start begins");
    co_yield nullptr;
    ScriptLog::Add(this, "Start resumes");
}

void Runner::FixedUpdate()
{
    ScriptLog::Add(this, "FixedUpdate");
    if (startWaitFixedInFixedUpdate)
    {
        startWaitFixedInFixedUpdate = false;
        StartCoroutine(WaitFixed());
    }
}

Ref<System::Collections::IEnumerator> Runner::YieldNulls()
{
    for (int32_t step = 0;; ++step)
    {
        ScriptLog::Add(this, ("step " + std::to_string(step)).c_str());
        co_yield nullptr;
    }
}

Ref<System::Collections::IEnumerator> Runner::WaitFixed()
{
    ScriptLog::Add(this, "before fixed wait");
    co_yield New<RederEngine::WaitForFixedUpdate>();
    ScriptLog::Add(this, "after fixed wait");
}

Ref<System::Collections::IEnumerator> Runner::WaitNaN()
{
    co_yield New<RederEngine::WaitForSeconds>(std::numeric_limits<float>::quiet_NaN());
    ScriptLog::Add(this, "resumed after NaN");
}

Ref<System::Collections::IEnumerator> Runner::WaitForever()
{
    co_yield New<RederEngine::WaitForSeconds>(std::numeric_limits<float>::infinity());
    ScriptLog::Add(this, "resumed after infinity");
}

Ref<System::Collections::IEnumerator> Runner::WaitFrames(int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i)
        co_yield nullptr;
    ScriptLog::Add(this, "frames done");
}

Ref<System::Collections::IEnumerator> Runner::WaitOn(Ref<RederEngine::Coroutine> other, Ref<System::String> label)
{
    co_yield other;
    ScriptLog::Add(this, (label->ToUtf8() + " resumed").c_str());
}

Ref<System::Collections::IEnumerator> Runner::Outer()
{
    ScriptLog::Add(this, "outer begins");
    co_yield Nested(2);
    ScriptLog::Add(this, "outer ends");
}

Ref<System::Collections::IEnumerator> Runner::Nested(int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i)
    {
        ScriptLog::Add(this, ("nested " + std::to_string(i)).c_str());
        co_yield nullptr;
    }
    ScriptLog::Add(this, "nested done");
}

Ref<System::Object> StopsInCurrent::get_Current()
{
    owner->Native()->StopAllCoroutines();
    return Ref<System::Object>(ManagedObjectStart(owner->WaitFrames(1).Get()));
}

namespace
{
void DestroyImmediately(SelfDestroyer& self)
{
    ::MonoBehaviour* native = self.Native();
    SelfDestroyer::destroyOnDidApplyAnimationProperties = false;
    SelfDestroyer::destroyOnDisable = false;
    if (SelfDestroyer::destroyGameObject)
        DestroyObjectHighLevel(native->GetGameObjectPtr());
    else
        DestroyObjectHighLevel(native);
}
} // namespace

void SelfDestroyer::OnDidApplyAnimationProperties()
{
    ScriptLog::Add(this, "OnDidApplyAnimationProperties");
    if (destroyOnDidApplyAnimationProperties)
        DestroyImmediately(*this);
}

void SelfDestroyer::OnDisable()
{
    ScriptLog::Add(this, "OnDisable");
    if (destroyOnDisable)
        DestroyImmediately(*this);
}

REDER_CLASS_BEGIN(Recorder, "Game", "Recorder")
    REDER_METHOD(__internalAwake);
    REDER_METHOD(Awake);
    REDER_METHOD(OnEnableINTERNAL);
    REDER_METHOD(OnEnable);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(LateUpdate);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OverloadedUpdate, "Game", "OverloadedUpdate")
    REDER_METHOD_SIGNATURE(Update, void(int32_t));
    REDER_METHOD_SIGNATURE(Update, void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(CoroutineStart, "Game", "CoroutineStart")
    REDER_METHOD(Start);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PauseListener, "Game", "PauseListener")
    REDER_METHOD(OnApplicationPause);
REDER_CLASS_END()

REDER_CLASS_BEGIN(NamedLikeTransform, "Game", "Transform")
REDER_CLASS_END()

REDER_CLASS_BEGIN(NativeParameters, "Game", "NativeParameters")
    REDER_METHOD(OnTransformTaken);
    REDER_METHOD(OnBehaviourTaken);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PauseAsInt, "Game", "PauseAsInt")
    REDER_METHOD(OnApplicationPause);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AbstractScript, "Game", "AbstractScript")
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Thrower, "Game", "Thrower")
    REDER_METHOD(Awake);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Outer::Middle::Inner, "Game", "Inner")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Outer::Middle, "Game", "Middle")
    REDER_NESTED(Inner);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Outer, "Game", "Outer")
    REDER_NESTED(Middle);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Settings, "Game", "Settings")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Runner, "Game", "Runner")
    REDER_METHOD(Update);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(YieldNulls);
    REDER_METHOD(WaitFixed);
    REDER_METHOD(WaitNaN);
    REDER_METHOD(WaitForever);
    REDER_METHOD(WaitFrames);
    REDER_METHOD(WaitOn);
    REDER_METHOD(Outer);
    REDER_METHOD(Nested);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StopsInCurrent, "Game", "StopsInCurrent")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_FIELD(owner);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SelfDestroyer, "Game", "SelfDestroyer")
    REDER_METHOD(OnDidApplyAnimationProperties);
    REDER_METHOD(Update);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
} // namespace Scripts

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterBehaviourScripts)
    REDER_ASSEMBLY_CLASS(Scripts::Recorder);
    REDER_ASSEMBLY_CLASS(Scripts::OverloadedUpdate);
    REDER_ASSEMBLY_CLASS(Scripts::CoroutineStart);
    REDER_ASSEMBLY_CLASS(Scripts::PauseListener);
    REDER_ASSEMBLY_CLASS(Scripts::PauseAsInt);
    REDER_ASSEMBLY_CLASS(Scripts::NamedLikeTransform);
    REDER_ASSEMBLY_CLASS(Scripts::NativeParameters);
    REDER_ASSEMBLY_CLASS(Scripts::AbstractScript);
    REDER_ASSEMBLY_CLASS(Scripts::Settings);
    REDER_ASSEMBLY_CLASS(Scripts::Thrower);
    REDER_ASSEMBLY_CLASS(Scripts::Outer);
    REDER_ASSEMBLY_CLASS(Scripts::Outer::Middle);
    REDER_ASSEMBLY_CLASS(Scripts::Outer::Middle::Inner);
    REDER_ASSEMBLY_CLASS(Scripts::Runner);
    REDER_ASSEMBLY_CLASS(Scripts::StopsInCurrent);
    REDER_ASSEMBLY_CLASS(Scripts::SelfDestroyer);
REDER_ASSEMBLY_END()
} // namespace

void BehaviourTest::SetUp()
{
    LoadFixtureAssemblies();
    static std::once_flag once;
    std::call_once(once, [] { LoadManagedAssembly({kBehaviourScriptsAssembly, RegisterBehaviourScripts}); });
    RederEngine::ManagedSideLog::Reset();
    Scripts::ScriptLog::entries.clear();
    Scripts::Recorder::onUpdate = nullptr;
    Scripts::Runner::startWaitFixedInFixedUpdate = false;
    Scripts::SelfDestroyer::destroyOnDidApplyAnimationProperties = false;
    Scripts::SelfDestroyer::destroyOnDisable = false;
    Scripts::SelfDestroyer::destroyGameObject = false;
    ResetScriptingObjectModel(&RegisterScriptComponentClasses);
    Behaviour::InitializeClass();

    SetClock(&m_Clock);
    m_Time = NewObject<TimeManager>();
    SetGameManagerByIndex(kManagerTimeManager, m_Time);
    m_Delayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, m_Delayed);
    {
        // The fixture's core module lacks most engine classes the lookup tables name.
        LogCapture quiet;
        m_Manager = NewAwakeMonoManager({kEngineAssembly, kCoreModuleAssembly, kFixtureModuleAssembly, kGameAssembly, kBehaviourScriptsAssembly},
                                        {2, 2, 2, 1, 1});
    }
    // Past the skipped first frame and the fixed first step.
    Frame();
    Frame();
}

void BehaviourTest::TearDown()
{
    m_Delayed->DropAllCalls();
    DestroyLeftoverObjects({m_Manager, m_Time, m_Delayed});
    DestroyObject(m_Delayed);
    DestroyObject(m_Manager);
    DestroyObject(m_Time);
    Behaviour::CleanupClass();
    UnloadScriptingDomain();
    GetMessageHandler().Reset();
    SetClock(nullptr);
}

GameObject& BehaviourTest::NewGameObject(const char* name, bool active)
{
    return *CreateGameObjectWithHideFlags(name, active, 0, {});
}

MonoScript& BehaviourTest::ScriptFor(ManagedClass* klass)
{
    MonoScript* script = FindMonoScriptByClass(klass);
    return script ? *script : *CreateMonoScriptForClass(klass);
}

::MonoBehaviour& BehaviourTest::AddScript(GameObject& gameObject, ManagedClass* klass, bool enabled)
{
    auto* behaviour = NewObject<::MonoBehaviour>();
    behaviour->SetEnabled(enabled);
    gameObject.AppendComponentUnattached(*behaviour);
    behaviour->SetScript(&ScriptFor(klass));
    behaviour->AwakeAfterLoad(gameObject.IsActive() ? kAwakeAfterActivation : kAwakeDefault);
    return *behaviour;
}

void BehaviourTest::Frame(bool markPhases)
{
    auto mark = [markPhases](const char* phase) {
        if (markPhases)
            Scripts::ScriptLog::entries.push_back(std::string("-- ") + phase);
    };
    m_Clock.AdvanceSeconds(0.02);
    m_Time->Update();
    m_Delayed->RunDueCalls(kRunStartupFrame);
    while (m_Time->StepFixedTime())
    {
        mark("fixed step");
        GetFixedBehaviourManagerInstance().Update();
        m_Delayed->RunDueCalls(kRunFixedFrameRate);
        mark("fixed step end");
    }
    mark("update");
    GetBehaviourManagerInstance().Update();
    m_Delayed->RunDueCalls(kRunDynamicFrameRate);
    mark("late update");
    GetLateBehaviourManagerInstance().Update();
    m_Delayed->RunDueCalls(kRunDynamicFrameRate);
    m_Delayed->RunDueCalls(kEndOfFrame);
    mark("end of frame");
}
