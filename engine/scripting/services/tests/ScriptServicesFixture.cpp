#include "engine/scripting/services/tests/ScriptServicesFixture.h"
#include <mutex>
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/services/ScriptMessaging.h"

namespace services_fixture::managed
{
REDER_CLASS_BEGIN(IDamageable, "Game", "IDamageable")
REDER_CLASS_END()
REDER_CLASS_BEGIN(IUnused, "Game", "IUnused")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Rigidbody2D, "RederEngine", "Rigidbody2D")
    REDER_IMPLEMENTS(IDamageable);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Collider2D, "RederEngine", "Collider2D")
REDER_CLASS_END()
REDER_CLASS_BEGIN(BoxCollider2D, "RederEngine", "BoxCollider2D")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Hero, "Game", "Hero")
    REDER_IMPLEMENTS(IDamageable);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Boss, "Game", "Boss")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Crate, "", "Crate")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Listener, "Game", "Listener")
    REDER_METHOD(Ping);
    REDER_METHOD(Fire);
    REDER_METHOD(OnAnimatorIK);
    REDER_METHOD(OnJointBreak);
    REDER_METHOD(Fire6235);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ImageEffect, "Game", "ImageEffect")
    REDER_METHOD(OnRenderImage);
REDER_CLASS_END()
REDER_CLASS_BEGIN(GuiScript, "Game", "GuiScript")
    REDER_METHOD(OnGUI);
REDER_CLASS_END()
REDER_CLASS_BEGIN(GameSettings, "Game", "GameSettings")
REDER_CLASS_END()
REDER_CLASS_BEGIN(LooseSettings, "", "LooseSettings")
REDER_CLASS_END()
REDER_CLASS_BEGIN(NamesakeScript, "Game", "Rigidbody2D")
REDER_CLASS_END()
REDER_CLASS_BEGIN(AwakeMessenger, "Game", "AwakeMessenger")
    REDER_METHOD(Awake);
REDER_CLASS_END()
REDER_CLASS_BEGIN(SelfDestroyer, "Game", "SelfDestroyer")
    REDER_METHOD(Ping);
REDER_CLASS_END()

void Listener::Record(const std::string& text)
{
    s_Calls.emplace_back(Native()->GetInstanceID(), text);
}

void ImageEffect::OnRenderImage(Ref<System::Object>, Ref<System::Object>)
{
    Listener::s_Calls.emplace_back(Native()->GetInstanceID(), "OnRenderImage");
    ThrowNew<System::InvalidOperationException>(Str("effect failed"));
}

void AwakeMessenger::Awake()
{
    Scripting::SendScriptingMessage(*Native()->GetGameObjectPtr(), "Ping", nullptr, 0);
}

void SelfDestroyer::Ping()
{
    DestroyObjectHighLevel(Native()->GetGameObjectPtr());
}

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterServicesModuleAssembly)
    REDER_ASSEMBLY_CLASS(IDamageable);
    REDER_ASSEMBLY_CLASS(IUnused);
    REDER_ASSEMBLY_CLASS(Rigidbody2D);
    REDER_ASSEMBLY_CLASS(Collider2D);
    REDER_ASSEMBLY_CLASS(BoxCollider2D);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterServicesGameAssembly)
    REDER_ASSEMBLY_CLASS(Hero);
    REDER_ASSEMBLY_CLASS(Boss);
    REDER_ASSEMBLY_CLASS(Crate);
    REDER_ASSEMBLY_CLASS(Listener);
    REDER_ASSEMBLY_CLASS(ImageEffect);
    REDER_ASSEMBLY_CLASS(GuiScript);
    REDER_ASSEMBLY_CLASS(SelfDestroyer);
    REDER_ASSEMBLY_CLASS(AwakeMessenger);
    REDER_ASSEMBLY_CLASS(GameSettings);
    REDER_ASSEMBLY_CLASS(LooseSettings);
    REDER_ASSEMBLY_CLASS(NamesakeScript);
REDER_ASSEMBLY_END()

constexpr const char* kServicesModuleAssembly = "RederEngine.ServicesFixtureModule.dll";
constexpr const char* kServicesGameAssembly = "Assembly-Services.dll";

void LoadServicesAssemblies()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LoadFixtureAssemblies();
        LoadManagedAssembly({kServicesModuleAssembly, RegisterServicesModuleAssembly});
        LoadManagedAssembly({kServicesGameAssembly, RegisterServicesGameAssembly});
    });
}
} // namespace
} // namespace services_fixture::managed

void ScriptServicesTest::RegisterMoreClasses()
{
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
}

void ScriptServicesTest::RegisterMessageCallbacks()
{
    RegisterMonoBehaviourMessageHandler();
}

void ScriptServicesTest::SetUp()
{
    services_fixture::managed::Listener::s_Calls.clear();
    services_fixture::managed::LoadServicesAssemblies();
    ServicesObjectTest::SetUp();
    InstallManagedObjectBinding();
    m_Manager = NewAwakeMonoManager({kEngineAssembly, kCoreModuleAssembly, kFixtureModuleAssembly, services_fixture::managed::kServicesModuleAssembly,
                                     services_fixture::managed::kServicesGameAssembly},
                                    {2, 2, 2, 2, 1});
    SetGameManagerByIndex(kManagerTimeManager, NewObject<TimeManager>());
    SetGameManagerByIndex(kManagerDelayedCallManager, NewObject<DelayedCallManager>());
}

void ScriptServicesTest::TearDown()
{
    DestroyLeftoverObjects({m_Manager});
    DestroyObject(m_Manager);
    m_Manager = nullptr;
    UnloadScriptingDomain();
    ServicesObjectTest::TearDown();
}

MonoBehaviour& ScriptServicesTest::AddScript(GameObject& gameObject, ManagedClass* klass)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(AddComponentUnchecked(gameObject, ::TypeOf<MonoBehaviour>()));
    behaviour.SetScriptClass(klass);
    return behaviour;
}

System::Type* ScriptServicesTest::TypeOfClass(ManagedClass* klass)
{
    return static_cast<System::Type*>(ManagedClassTypeObject(klass));
}
