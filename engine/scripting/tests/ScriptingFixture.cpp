#include "engine/scripting/tests/ScriptingFixture.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/behaviours/tests/BehaviourDoubles.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace icall
{
REDER_INTERNAL_CALL_ABI(FixtureThing_get_value, "RederEngine.FixtureThing::get_value", "()", int32_t(System::Object* self));
}

REDER_IMPLEMENT_CLASS(FixtureThing, "FixtureThing", "", 900700, kTypeConcrete)
REDER_IMPLEMENT_CLASS(FixtureDerived, "FixtureDerived", "", 900701, kTypeConcrete)
REDER_IMPLEMENT_CLASS(FixtureImpostor, "Impostor", "", 900702, kTypeConcrete)
REDER_IMPLEMENT_CLASS(FixtureScriptHost, "FixtureScriptHost", "", 900703, kTypeConcrete)

namespace RederEngine
{
void ManagedSideLog::Reset()
{
    initializeSynchronizationContextCalls = 0;
    registerUECatcherCalls = 0;
    executionOrderCalls = 0;
    projectFolder.clear();
    rawStackTrace.clear();
    extractStackTraceThrows = false;
    extractExceptionStringThrows = false;
    wantsToQuit = true;
    wantsToQuitThrows = false;
    calls.clear();
}

void StackTraceUtility::SetProjectFolder(Ref<System::String> folder)
{
    ManagedSideLog::projectFolder = folder->ToUtf8();
}

Ref<System::String> StackTraceUtility::ExtractStackTrace()
{
    if (ManagedSideLog::extractStackTraceThrows)
        ThrowNew<System::InvalidOperationException>(Str("no stack"));
    return Str(ManagedSideLog::rawStackTrace.c_str());
}

void StackTraceUtility::ExtractStringFromExceptionInternal(Ref<System::Object> exception, Ref<System::String>& message, Ref<System::String>& stackTrace)
{
    if (ManagedSideLog::extractExceptionStringThrows)
        ThrowNew<System::NotSupportedException>();
    Ref<System::Exception> e = Cast<System::Exception>(exception);
    message = System::String::Concat(Str(ManagedClassName(e->GetManagedClass())), Str(": "), e->get_Message());
    stackTrace = e->get_StackTrace();
}

int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(Ref<System::Type>)
{
    ++ManagedSideLog::executionOrderCalls;
    return 7;
}

Ref<System::Array<System::Type>> AttributeHelperEngine::GetRequiredComponents(Ref<System::Type> type)
{
    Ref<System::Array<System::Type>> types = System::Array<System::Type>::New(3);
    (*types)[0] = Ref<System::Type>(static_cast<System::Type*>(ManagedClassTypeObject(RederEngine::Object::ClassOf())));
    (*types)[2] = type;
    return types;
}

Ref<System::Type> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Ref<System::Type> type)
{
    return static_cast<System::Type*>(ManagedClassTypeObject(ManagedClassParent(type->GetClass())));
}

namespace
{
void PrintUnhandled(System::Exception* exception, void*)
{
    fprintf(stderr, "unhandled %s: %s\n", ManagedClassName(exception->GetManagedClass()), exception->get_Message()->ToUtf8().c_str());
}
} // namespace

void UnhandledExceptionHandler::RegisterUECatcher()
{
    if (ManagedSideLog::registerUECatcherCalls++ == 0)
        AddUnhandledManagedExceptionHandler(&PrintUnhandled, nullptr);
}

void RederSynchronizationContext::InitializeSynchronizationContext()
{
    ++ManagedSideLog::initializeSynchronizationContextCalls;
}

bool Application::Internal_ApplicationWantsToQuit()
{
    if (ManagedSideLog::wantsToQuitThrows)
        ThrowNew<System::InvalidOperationException>(Str("asked twice"));
    return ManagedSideLog::wantsToQuit;
}

void Application::InvokeFocusChanged(bool focus)
{
    ManagedSideLog::calls.push_back(focus ? "focus" : "blur");
}

void Application::InvokeFocusChanged(int32_t, bool)
{
    ManagedSideLog::calls.push_back("second overload");
}

void Probe::Fail(Ref<System::String> message)
{
    ThrowNew<System::InvalidOperationException>(message);
}

void Probe::Record(bool flag, int32_t number, float ratio, double precise, Ref<System::String> text, int32_t mode, int64_t big, void* pointer,
                   uint64_t huge, Ref<System::String>& out)
{
    const core::string line = FormatString("%d %d %.2f %.3f %s %d %lld %p %llu", flag ? 1 : 0, number, ratio, precise, text->ToUtf8().c_str(), mode,
                                           static_cast<long long>(big), pointer, static_cast<unsigned long long>(huge));
    ManagedSideLog::calls.push_back(line.c_str());
    out = Str("written");
}

int32_t FixtureThing::get_value()
{
    return InternalCall<icall::FixtureThing_get_value>()(this);
}

REDER_CLASS_BEGIN(Object, "RederEngine", "Object")
    REDER_FIELD_ACCESS(m_CachedPtr, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederException, "RederEngine", "RederException")
REDER_CLASS_END()

REDER_CLASS_BEGIN(StackTraceUtility, "RederEngine", "StackTraceUtility")
    REDER_METHOD(SetProjectFolder);
    REDER_METHOD(ExtractStackTrace);
    REDER_METHOD(ExtractStringFromExceptionInternal);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AttributeHelperEngine, "RederEngine", "AttributeHelperEngine")
    REDER_METHOD(GetDefaultExecutionOrderFor);
    REDER_METHOD(GetRequiredComponents);
    REDER_METHOD(GetParentTypeDisallowingMultipleInclusion);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UnhandledExceptionHandler, "RederEngine", "UnhandledExceptionHandler")
    REDER_METHOD(RegisterUECatcher);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederSynchronizationContext, "RederEngine", "RederSynchronizationContext")
    REDER_METHOD(InitializeSynchronizationContext);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Application, "RederEngine", "Application")
    REDER_METHOD(Internal_ApplicationWantsToQuit);
    REDER_STATIC_METHOD_SIGNATURE(InvokeFocusChanged, void(bool));
    REDER_STATIC_METHOD_SIGNATURE(InvokeFocusChanged, void(int32_t, bool));
REDER_CLASS_END()

REDER_CLASS_BEGIN(Probe, "RederEngine", "Probe")
    REDER_METHOD(Add);
    REDER_METHOD(TakeOne);
    REDER_METHOD(Echo);
    REDER_METHOD(Fail);
    REDER_METHOD(Record).Out(9);
    REDER_METHOD(Triple);
    REDER_FIELD(bias);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FixtureThing, "RederEngine", "FixtureThing")
    REDER_METHOD(get_value);
    REDER_INTERNAL_CALL_SITE(icall::FixtureThing_get_value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Impostor, "RederEngine", "Impostor")
REDER_CLASS_END()

REDER_CLASS_BEGIN(TrackedState, "RederEngine", "TrackedState")
    REDER_FIELD(m_Ptr);
REDER_CLASS_END()
} // namespace RederEngine

namespace Game
{
REDER_CLASS_BEGIN(Hero, "", "Hero")
REDER_CLASS_END()
} // namespace Game

namespace
{
// The engine's first assembly only forwards to the modules.
void RegisterEngineAssembly(ManagedAssemblyBuilder&) {}

REDER_ASSEMBLY_BEGIN(RegisterCoreModuleAssembly)
    REDER_ASSEMBLY_CLASS(RederEngine::Object);
    REDER_ASSEMBLY_CLASS(RederEngine::RederException);
    REDER_ASSEMBLY_CLASS(RederEngine::StackTraceUtility);
    REDER_ASSEMBLY_CLASS(RederEngine::AttributeHelperEngine);
    REDER_ASSEMBLY_CLASS(RederEngine::UnhandledExceptionHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::RederSynchronizationContext);
    REDER_ASSEMBLY_CLASS(RederEngine::Application);
    REDER_ASSEMBLY_CLASS(RederEngine::Probe);
    RegisterBehaviourCoreDoubles(assembly);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterFixtureModuleAssembly)
    REDER_ASSEMBLY_CLASS(RederEngine::FixtureThing);
    REDER_ASSEMBLY_CLASS(RederEngine::Impostor);
    REDER_ASSEMBLY_CLASS(RederEngine::TrackedState);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterGameAssembly)
    REDER_ASSEMBLY_CLASS(Game::Hero);
REDER_ASSEMBLY_END()

void RegisterFixtureClasses()
{
    FixtureThing::RegisterClass("Fixture");
    FixtureDerived::RegisterClass("Fixture");
    FixtureImpostor::RegisterClass("Fixture");
    FixtureScriptHost::RegisterClass("Fixture");
}

// IDs rather than pointers: destroying a GameObject takes objects later in the list along.
dynamic_array<InstanceID> InstanceIDsOfType(const TypeRecord* type)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(type, objects, false);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    return ids;
}

int32_t GetFixtureValue(System::Object* self)
{
    const FixtureThing* native = static_cast<const FixtureThing*>(GetCachedPtr(self));
    if (native == nullptr)
        ThrowNullReferenceException();
    return native->value;
}
} // namespace

void LoadFixtureAssemblies()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LoadManagedAssembly({kEngineAssembly, RegisterEngineAssembly});
        LoadManagedAssembly({kCoreModuleAssembly, RegisterCoreModuleAssembly});
        LoadManagedAssembly({kFixtureModuleAssembly, RegisterFixtureModuleAssembly});
        LoadManagedAssembly({kGameAssembly, RegisterGameAssembly});
        RegisterInternalCall<icall::FixtureThing_get_value>(&GetFixtureValue);
    });
}

void ResetScriptingObjectModel(void (*registerClasses)())
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    registerClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    InstallManagedObjectBinding();
}

MonoManager* NewAwakeMonoManager(const std::vector<std::string>& names, const std::vector<int32_t>& types)
{
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList(names, types);
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    return manager;
}

void DestroyLeftoverObjects(std::initializer_list<const Object*> kept)
{
    for (InstanceID id : InstanceIDsOfType(TypeOf<GameObject>()))
    {
        GameObject* gameObject = IsRegisteredInstanceID(id) ? static_cast<GameObject*>(ResolveInstanceID(id)) : nullptr;
        if (gameObject != nullptr && gameObject->GetTransform() != nullptr)
            DestroyObjectHighLevel(gameObject);
    }
    for (InstanceID id : InstanceIDsOfType(TypeOf<Object>()))
    {
        Object* object = IsRegisteredInstanceID(id) ? ResolveInstanceID(id) : nullptr;
        if (object != nullptr && std::find(kept.begin(), kept.end(), object) == kept.end())
            DestroyObject(object);
    }
}

void UnloadScriptingDomain()
{
    GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
    UninstallManagedObjectBinding();
}

void ScriptingTest::SetUp()
{
    LoadFixtureAssemblies();
    RederEngine::ManagedSideLog::Reset();
    ResetScriptingObjectModel(&RegisterFixtureClasses);
}

void ScriptingTest::TearDown()
{
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        if (object != m_Manager)
            DestroyObject(object);
    DestroyMonoManager();
    UnloadScriptingDomain();
    GetMessageHandler().Reset();
}

MonoManager& ScriptingTest::AwakeMonoManager(const std::vector<std::string>& names, const std::vector<int32_t>& types)
{
    m_Manager = NewAwakeMonoManager(names, types);
    return *m_Manager;
}

void ScriptingTest::DestroyMonoManager()
{
    DestroyObject(m_Manager);
    m_Manager = nullptr;
}
