#include "engine/serialize/TransferImplement.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedMethodSearch.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/Coroutine.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/FieldRenameRegistry.h"

namespace
{
IManagedObjectHost* GetMonoBehaviourHost(Object* object)
{
    return static_cast<MonoBehaviour*>(object);
}

const ManagedObjectHostAccessor kHostAccessor = {&GetMonoBehaviourHost};
const TypeAttribute kMonoBehaviourAttributes[] = {{GetManagedObjectHostAttributeType(), &kHostAccessor}};

// The awake mode bit set after animation wrote the behaviour's fields.
constexpr int32_t kAwakeAfterAnimation = 0x10;

// Loaded script hosts awake in their scripts' execution order.
bool ScriptExecutionOrderOf(const Object& object, int32_t& order)
{
    IManagedObjectHost* host = GetManagedObjectHost(const_cast<Object*>(&object));
    if (host == nullptr)
        return false;
    MonoScriptCache* cache = host->GetManagedReference().GetCache();
    order = cache ? cache->executionOrder : 0;
    return true;
}

RuntimeInitializeAndCleanup s_ExecutionOrderForAwake([](void*) { SetScriptExecutionOrderCallback(&ScriptExecutionOrderOf); },
                                                     [](void*) { SetScriptExecutionOrderCallback(nullptr); });

int DelayedStart(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStart();
    return 1;
}

DelayedCallManager* FindDelayedCalls()
{
    return static_cast<DelayedCallManager*>(FindGameManagerByIndex(kManagerDelayedCallManager));
}

bool IsNumericKind(int32_t kind)
{
    return kind == kManagedTypeI4 || kind == kManagedTypeR4 || kind == kManagedTypeR8;
}

bool IsPrimitiveKind(int32_t kind)
{
    return kind >= kManagedTypeBoolean && kind <= kManagedTypeR8;
}

double NumericValue(System::Object* boxed, int32_t kind)
{
    void* value = UnboxManagedValue(boxed);
    if (kind == kManagedTypeI4)
        return double(*static_cast<int32_t*>(value));
    if (kind == kManagedTypeR4)
        return double(*static_cast<float*>(value));
    return *static_cast<double*>(value);
}

// Truncation toward zero; out-of-range values saturate and NaN gives 0.
int32_t ToInt32(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int32_t(value);
}

// Adds the argument as the parameter takes it; false when it does not fit.
bool AddConvertedArgument(ManagedMethodCall& call, ManagedMethod* method, System::Object* argument)
{
    ManagedType* parameterType = ManagedMethodParameterType(method, 0);
    ManagedClass* parameterClass = parameterType ? ManagedClassFromType(parameterType) : nullptr;
    ManagedClass* argumentClass = ManagedObjectClass(argument);
    if (parameterClass == nullptr)
        return false;
    const int32_t parameterKind = ManagedTypeKind(parameterType);
    const int32_t argumentKind = ManagedTypeKind(ManagedClassType(argumentClass));
    if (IsPrimitiveKind(parameterKind))
    {
        if (argumentKind == parameterKind)
        {
            call.AddValueByPointer(UnboxManagedValue(argument));
            return true;
        }
        if (!IsNumericKind(parameterKind) || !IsNumericKind(argumentKind))
            return false;
        const double value = NumericValue(argument, argumentKind);
        if (parameterKind == kManagedTypeI4)
            call.AddInt(ToInt32(value));
        else if (parameterKind == kManagedTypeR4)
            call.AddFloat(float(value));
        else
            call.AddDouble(value);
        return true;
    }
    if (parameterClass == GetCommonManagedClasses().object)
    {
        call.AddObject(argument);
        return true;
    }
    if (parameterKind == kManagedTypeString)
    {
        if (argumentKind != kManagedTypeString)
            return false;
        call.AddObject(argument);
        return true;
    }
    if (ManagedClassIsValueType(parameterClass))
    {
        if (argumentClass != parameterClass)
            return false;
        call.AddValueByPointer(UnboxManagedValue(argument));
        return true;
    }
    if (!ManagedClassIsSubclassOf(argumentClass, parameterClass))
        return false;
    call.AddObject(argument);
    return true;
}
} // namespace

TypeRecord MonoBehaviour::s_TypeRecord;
void MonoBehaviour::RegisterClass(const char* module)
{
    RegisterObjectClass<MonoBehaviour, kTypeConcrete>(module, "MonoBehaviour", "", 114, &MonoBehaviour::InitializeClass, nullptr,
                                                      &MonoBehaviour::CleanupClass, kMonoBehaviourAttributes, 1);
}

void MonoBehaviour::InitializeClass()
{
    RegisterMonoBehaviourMessageHandler();
    CreateMonoBehaviourPropertyBinding();
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterFieldRename("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
}

void MonoBehaviour::CleanupClass()
{
    DestroyMonoBehaviourPropertyBinding();
}
REDER_IMPLEMENT_TRANSFER(MonoBehaviour)

void RegisterScriptComponentClasses()
{
    TextAsset::RegisterClass("Core");
    MonoScript::RegisterClass("Core");
    MonoBehaviour::RegisterClass("Core");
}

MonoBehaviour::MonoBehaviour(MemLabelId label)
    : Behaviour(label), m_Name(label), m_CoroutineHead(nullptr), m_GUIState(nullptr), m_GUITarget(1), m_DidAwake(false), m_DidStart(false),
      m_UseGUILayout(true), m_IsDestroying(false), m_DisableNotified(false), m_AudioFilter(nullptr)
{
    m_UpdateNode.owner = this;
    m_FixedUpdateNode.owner = this;
    m_LateUpdateNode.owner = this;
    m_GUINode.owner = this;
    m_RenderObjectNode.owner = this;
    m_ScriptReference.SetHost(this);
}

MonoBehaviour::~MonoBehaviour() = default;

// ---------------------------------------------------------------------------------------------
// Object and component operations.

void MonoBehaviour::CleanupBeforeDestroy()
{
    StopAllCoroutines();
    BaseBehaviourManager::Delist(m_UpdateNode);
    BaseBehaviourManager::Delist(m_FixedUpdateNode);
    BaseBehaviourManager::Delist(m_LateUpdateNode);
    BaseBehaviourManager::Delist(m_GUINode);
    BaseBehaviourManager::Delist(m_RenderObjectNode);
    ReleaseMonoBehaviourHooks(*this);
    m_ScriptReference.ReleaseInstance(*this);
    Super::CleanupBeforeDestroy();
}

void MonoBehaviour::ReleaseManagedInstance()
{
    m_ScriptReference.ReleaseInstance(*this);
}

const char* MonoBehaviour::GetName() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name;
}

bool MonoBehaviour::IsGameObjectActiveInHierarchy() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void MonoBehaviour::AwakeAfterLoad(AwakeMode mode)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->RefreshSupportedMessageMask();
    System::Object* instance = GetInstance();
    if (instance == nullptr)
    {
        Super::AwakeAfterLoad(mode);
        return;
    }
    const bool stateMachine = IsStateMachineBehaviour();
    const bool active = IsGameObjectActiveInHierarchy();
    if ((mode & kAwakeAfterAnimation) != 0 && active && !stateMachine)
    {
        CallMessageSlot(kScriptOnDidApplyAnimationProperties);
        if (GetCachedPtr(instance) != this)
            return;
    }
    if (!stateMachine && GetEnabled() && active)
    {
        // Awake and OnEnable come with joining the managers.
        Super::AwakeAfterLoad(mode);
        return;
    }
    if (!m_DidAwake)
    {
        const bool onActiveObject = !stateMachine && active;
        const bool scriptable = !stateMachine && IsScriptableKind();
        const MonoScriptCache* cache = GetScriptCache();
        const bool stateMachineCopy = stateMachine && GetEnabled() && (cache->isSharedBetweenAnimators != 0 || !IsPersistent());
        if (onActiveObject || scriptable || stateMachineCopy)
        {
            CallAwake();
            if (GetCachedPtr(instance) != this)
                return;
            if (scriptable || stateMachineCopy)
            {
                CallMessageSlot(kScriptOnEnableInternal);
                if (GetCachedPtr(instance) == this)
                    CallMessageSlot(kScriptOnEnable);
                if (GetCachedPtr(instance) != this)
                    return;
            }
        }
    }
    Super::AwakeAfterLoad(mode);
}

void MonoBehaviour::WillDestroyComponent()
{
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour", GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    System::Object* instance = GetInstance();
    if (instance == nullptr || !m_DidAwake)
        return;
    if (IsScriptableKind() && !m_DisableNotified)
    {
        CallMessageSlot(kScriptOnDisable);
        if (GetCachedPtr(instance) == this)
            CallMessageSlot(kScriptOnDisableInternal);
    }
    if (GetCachedPtr(instance) == this)
        CallMessageSlot(kScriptOnDestroy);
}

void MonoBehaviour::Deactivate(DeactivateMode mode)
{
    StopAllCoroutines();
    Super::Deactivate(mode);
}

// ---------------------------------------------------------------------------------------------
// The managers.

void MonoBehaviour::AddToManager()
{
    System::Object* instance = GetInstance();
    if (instance == nullptr || IsStateMachineBehaviour())
        return;
    if (HasStartMethod())
        if (DelayedCallManager* delayed = FindDelayedCalls())
            delayed->ScheduleCall(&DelayedStart, this, nullptr, nullptr, kDeferredStartMode, -10.0f, 0.0f);
    const int32_t order = GetExecutionOrder();
    if (GetMethod(kScriptUpdate) != nullptr)
        GetBehaviourManagerInstance().Enlist(m_UpdateNode, order);
    if (GetMethod(kScriptFixedUpdate) != nullptr)
        GetFixedBehaviourManagerInstance().Enlist(m_FixedUpdateNode, order);
    if (GetMethod(kScriptLateUpdate) != nullptr)
        GetLateBehaviourManagerInstance().Enlist(m_LateUpdateNode, order);
    AddMonoBehaviourHooks(*this);

    if (!m_DidAwake)
    {
        CallAwake();
        if (GetCachedPtr(instance) != this || !GetEnabled())
            return;
    }
    if (!IsGameObjectActiveInHierarchy())
        return;
    CallMessageSlot(kScriptOnEnableInternal);
    if (GetCachedPtr(instance) == this && GetMethod(kScriptOnEnable) != nullptr)
    {
        CallMessageSlot(kScriptOnEnable);
        if (GetCachedPtr(instance) != this || !GetEnabled())
            return;
    }
    SetImageFilterRegistered(*this, true);
    SetAudioFilterBypass(*this, false);
}

void MonoBehaviour::RemoveFromManager()
{
    BaseBehaviourManager::Delist(m_UpdateNode);
    BaseBehaviourManager::Delist(m_FixedUpdateNode);
    BaseBehaviourManager::Delist(m_LateUpdateNode);
    BaseBehaviourManager::Delist(m_GUINode);
    BaseBehaviourManager::Delist(m_RenderObjectNode);
    System::Object* instance = GetInstance();
    if (instance != nullptr)
        SetImageFilterRegistered(*this, false);
    if (instance == nullptr || IsStateMachineBehaviour())
        return;
    if (m_DidAwake && GetCachedPtr(instance) == this)
        CallMessageSlot(kScriptOnDisable);
    if (GetCachedPtr(instance) == this && m_DidAwake)
        CallMessageSlot(kScriptOnDisableInternal);
    if (GetCachedPtr(instance) == this && HasStartMethod())
        if (DelayedCallManager* delayed = FindDelayedCalls())
            delayed->CancelCalls(GetInstanceID(), &DelayedStart);
    if (GetCachedPtr(instance) == this)
        SetAudioFilterBypass(*this, true);
}

uint32_t MonoBehaviour::GetSupportedMessageMask() const
{
    return GetSupportedMessages(const_cast<MonoBehaviour&>(*this));
}

// ---------------------------------------------------------------------------------------------
// The script.

void MonoBehaviour::SetScript(InstanceID script)
{
    m_ScriptReference.SetScript(*this, script, nullptr);
}

void MonoBehaviour::SetScript(MonoScript* script)
{
    SetScript(script ? script->GetInstanceID() : 0);
}

void MonoBehaviour::SetScriptClass(ManagedClass* klass)
{
    m_ScriptReference.SetClass(*this, klass, nullptr);
}

ManagedClass* MonoBehaviour::GetClass() const
{
    MonoScriptCache* cache = GetScriptCache();
    return cache ? cache->scriptClass : nullptr;
}

System::Object* MonoBehaviour::GetInstance() const
{
    return GetManagedObjectOfHandle(GetManagedObjectHandle());
}

bool MonoBehaviour::IsScriptableKind() const
{
    MonoScriptCache* cache = GetScriptCache();
    return cache != nullptr && (cache->scriptType == kScriptTypeScriptableObject || cache->scriptType == kScriptTypeEditorScriptableObject);
}

bool MonoBehaviour::IsStateMachineBehaviour() const
{
    MonoScriptCache* cache = GetScriptCache();
    return cache != nullptr && cache->isStateMachineBehaviour != 0;
}

int32_t MonoBehaviour::GetExecutionOrder() const
{
    MonoScriptCache* cache = GetScriptCache();
    return cache ? cache->executionOrder : 0;
}

bool MonoBehaviour::IsStillAlive() const
{
    System::Object* instance = GetInstance();
    return instance != nullptr && GetCachedPtr(instance) == this;
}

bool MonoBehaviour::HasStartMethod() const
{
    return GetMethod(kScriptCoroutineStart) != nullptr || GetMethod(kScriptCoroutineMain) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Messages and calls.

bool MonoBehaviour::CallMessageSlot(int32_t slot)
{
    ManagedMethod* method = GetMethod(slot);
    return method == nullptr || InvokeMessage(method);
}

bool MonoBehaviour::InvokeMessage(ManagedMethod* method)
{
    ManagedMethodCall call(GetInstance(), method);
    call.SetLogInstanceID(GetInstanceID());
    System::Object* exception = nullptr;
    call.Invoke(&exception);
    return exception == nullptr;
}

void MonoBehaviour::CallAwake()
{
    System::Object* instance = GetInstance();
    m_DidAwake = true;
    CallMessageSlot(kScriptInternalAwake);
    if (GetCachedPtr(instance) != this)
        return;
    const bool ok = CallMessageSlot(kScriptAwake);
    if (!ok && GetCachedPtr(instance) == this)
        SetEnabled(false);
}

void MonoBehaviour::CallStart()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    System::Object* instance = GetInstance();
    if (ManagedMethod* main = GetMethod(kScriptCoroutineMain))
        CallMethodOrRunAsCoroutine(main, nullptr);
    if (instance == nullptr || GetCachedPtr(instance) != this)
        return;
    if (ManagedMethod* start = GetMethod(kScriptCoroutineStart))
        CallMethodOrRunAsCoroutine(start, nullptr);
}

void MonoBehaviour::RunUpdateMessage(int32_t slot)
{
    System::Object* instance = GetInstance();
    if (instance == nullptr || IsStateMachineBehaviour())
        return;
    if (!m_DidStart)
        CallStart();
    if (GetCachedPtr(instance) != this)
        return;
    ManagedMethod* method = GetMethod(slot);
    if (method == nullptr || !IsGameObjectActiveInHierarchy())
        return;
    ManagedMethodCall call(instance, method);
    call.SetLogInstanceID(GetInstanceID());
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

System::Object* MonoBehaviour::InvokeMethodWithArgument(ManagedMethod* method, System::Object* argument, System::Object** exception)
{
    *exception = nullptr;
    System::Object* instance = GetInstance();
    ManagedMethodCall call(instance, method);
    call.SetLogExceptions(false);
    const int32_t count = ManagedMethodParameterCount(method);
    if (count == 0)
        return call.Invoke(exception);
    if (argument == nullptr || count > 1)
    {
        ManagedClass* klass = GetClass();
        const core::string header = FormatString("Failed to call function %s of class %s\n", ManagedMethodName(method), klass ? ManagedClassName(klass) : "");
        const core::string detail = argument == nullptr
            ? FormatString("Calling function %s with no parameters but the function requires %d.", ManagedMethodName(method), count)
            : FormatString("Calling function %s with 1 parameter but the function requires %d.", ManagedMethodName(method), count);
        ErrorStringObject((header + detail).c_str(), GetInstanceID());
        return nullptr;
    }
    if (AddConvertedArgument(call, method, argument))
        return call.Invoke(exception);

    ManagedMethodCall byName(GetCoreModuleLookupTable()[kCore_SetupCoroutine_InvokeMember].method);
    byName.SetLogExceptions(false);
    byName.AddObject(instance);
    byName.AddString(ManagedMethodName(method));
    byName.AddObject(argument);
    return byName.Invoke(exception);
}

Coroutine* MonoBehaviour::CallMethodOrRunAsCoroutine(ManagedMethod* method, System::Object* argument)
{
    System::Object* instance = GetInstance();
    System::Object* exception = nullptr;
    System::Object* result = InvokeMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, GetInstanceID());
        return nullptr;
    }
    if (result == nullptr || instance == nullptr || GetCachedPtr(instance) != this)
        return nullptr;
    return StartCoroutineIfEnumerator(*this, method, result);
}

bool MonoBehaviour::InvokeMethodByName(const char* name)
{
    ManagedClass* klass = GetClass();
    ManagedMethod* method = klass ? FindMethodInClassHierarchy(klass, name, kMethodLookupNoParameters) : nullptr;
    if (method == nullptr || GetInstance() == nullptr)
        return false;
    InvokeMessage(method);
    return true;
}

bool MonoBehaviour::CallDisableForScriptableKind()
{
    System::Object* instance = GetInstance();
    if (instance == nullptr)
        return true;
    const MonoScriptCache* cache = GetScriptCache();
    const bool stateMachine = IsStateMachineBehaviour();
    const bool calls = (IsScriptableKind() && !stateMachine) || (stateMachine && (cache->isSharedBetweenAnimators != 0 || !IsPersistent()));
    if (calls)
    {
        m_DisableNotified = true;
        CallMessageSlot(kScriptOnDisable);
        if (GetCachedPtr(instance) == this)
            CallMessageSlot(kScriptOnDisableInternal);
    }
    return GetCachedPtr(instance) == this;
}

// ---------------------------------------------------------------------------------------------
// Free functions.

bool IsObjectMonoBehaviour(Object* object)
{
    return object != nullptr && object->GetInstanceID() != 0 && object->Is<MonoBehaviour>();
}

void ResetAndAwakeAfterLoad(Object& object, bool awake)
{
    object.ResetToDefaults();
    object.ResetFromSurroundings();
    if (awake)
        object.AwakeAfterLoad(kAwakeAfterCreation);
}

void GetRequiredComponentsForClass(ManagedClass* klass, dynamic_array<ManagedClass*>& out)
{
    if (FindMonoManager() == nullptr)
        return;
    dynamic_array<ManagedClass*> required(kMemTempAlloc);
    GetRequiredComponentClasses(klass, required);
    for (ManagedClass* requiredClass : required)
        out.push_back(requiredClass);
}

int32_t GetExecutionOrder(InstanceID instanceID)
{
    Object* object = ResolveInstanceID(instanceID);
    if (object == nullptr)
        return 0;
    IManagedObjectHost* host = GetManagedObjectHost(object);
    if (host == nullptr)
        return GetTypeExecutionOrder(object->GetType());
    MonoScriptCache* cache = host->GetManagedReference().GetCache();
    return cache ? cache->executionOrder : 0;
}

bool CompareExecutionOrder(InstanceID a, InstanceID b)
{
    return GetExecutionOrder(a) < GetExecutionOrder(b);
}
