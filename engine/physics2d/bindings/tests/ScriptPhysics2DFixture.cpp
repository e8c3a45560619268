#include "engine/physics2d/bindings/tests/ScriptPhysics2DFixture.h"

#include <mutex>
#include <vector>
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/testing/ScriptClassStartup.h"

REDER_CLASS_BEGIN(ContactWatcher, "Game", "ContactWatcher")
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()

void CollisionWatcher::OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision)
{
    Seen record{collision.Get(), this, collision->get_collider().Get(), collision->get_rigidbody().Get(), collision->get_relativeVelocity(), {}};
    Ref<System::Array<RederEngine::ContactPoint2D>> contacts = System::Array<RederEngine::ContactPoint2D>::New(8);
    const int32_t count = collision->GetContacts(contacts);
    for (int32_t i = 0; i < count; ++i)
        record.contacts.push_back((*contacts)[i]);
    seen.push_back(std::move(record));
}

REDER_CLASS_BEGIN(CollisionWatcher, "Game", "CollisionWatcher")
    REDER_METHOD(OnCollisionEnter2D);
REDER_CLASS_END()

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterPhysics2DScriptAssembly)
    REDER_ASSEMBLY_CLASS(ContactWatcher);
    REDER_ASSEMBLY_CLASS(CollisionWatcher);
REDER_ASSEMBLY_END()

void StartPhysics2DScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kPhysics2DModuleAssembly);
        LoadManagedAssembly({"Assembly-CSharp.dll", RegisterPhysics2DScriptAssembly});
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kPhysics2DBindingClasses, kPhysics2DBindingClasses + kPhysics2DBindingClassCount);
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}
} // namespace

void ScriptPhysics2DTest::SetUp()
{
    StartPhysics2DScripting();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPhysics2DClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    StartRegisteredScriptClasses();

    m_Time = NewObject<TimeManager>();
    m_Time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, m_Time);
    m_Settings = NewObject<Physics2DSettings>();
    m_Settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysics2DSettings, m_Settings);
    m_Settings->AwakeAfterLoad(kAwakeAfterLoad);
    {
        LogCapture quiet; // the API has few of the classes the lookup tables name
        MonoManager* manager = NewObject<MonoManager>();
        manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.Physics2DModule.dll", "Assembly-CSharp.dll"},
                                 {2, 2, 2, 1});
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    ContactWatcher::triggers.clear();
    CollisionWatcher::seen.clear();
}

void ScriptPhysics2DTest::TearDown()
{
    ContactWatcher::triggers.clear();
    CollisionWatcher::seen.clear();
    dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<GameObject>(), gameObjectIDs, false);
    for (InstanceID id : gameObjectIDs)
    {
        GameObject* gameObject = static_cast<GameObject*>(FindRegisteredObject(id));
        if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject);
    }
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    UninstallScriptingBridge();
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    Behaviour::CleanupClass();
    GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
    UninstallManagedObjectBinding();
}

PhysicsManager2D& ScriptPhysics2DTest::Manager() { return *GetPhysicsManager2DInstance(); }
PhysicsScene2D& ScriptPhysics2DTest::Scene() { return *Manager().GetPhysicsScene(Manager().GetDefaultPhysicsScene()); }

void ScriptPhysics2DTest::Step(int32_t count, float step)
{
    for (int32_t i = 0; i < count; ++i)
        Manager().Simulate(Scene(), step);
}

GameObject& ScriptPhysics2DTest::MakeBox(const char* name, const Vector2f& position, const Vector2f& size, int32_t bodyType)
{
    GameObject& gameObject = *CreateGameObject(name, {"Transform"});
    gameObject.GetTransform()->SetPosition(Vector3f(position.x, position.y, 0.0f));
    core::string error;
    if (bodyType >= 0)
        static_cast<Rigidbody2D*>(AddComponent(gameObject, TypeOf<Rigidbody2D>(), nullptr, error))->SetBodyType(bodyType, false);
    static_cast<BoxCollider2D*>(AddComponent(gameObject, TypeOf<BoxCollider2D>(), nullptr, error))->SetSize(size);
    return gameObject;
}

System::Object* ScriptPhysics2DTest::ManagedOf(Object* native) { return GetOrCreateManagedObject(native); }
Ref<RederEngine::Rigidbody2D> ScriptPhysics2DTest::BodyOf(GameObject& gameObject)
{
    return ManagedComponent<RederEngine::Rigidbody2D>(gameObject, TypeOf<Rigidbody2D>());
}
Ref<RederEngine::BoxCollider2D> ScriptPhysics2DTest::BoxOf(GameObject& gameObject)
{
    return ManagedComponent<RederEngine::BoxCollider2D>(gameObject, TypeOf<BoxCollider2D>());
}
