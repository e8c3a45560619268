#include "game/world/camera/tests/CameraWorld.h"

#include <mutex>
#include <vector>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics3d/PhysicsModule.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/input/InputManager.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/bindings/Physics2DBindings.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/bindings/Physics3DBindings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraBindings.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/testing/ScriptClassStartup.h"
#include "engine/textures/testing/FixedScreen.h"
#include "game/assembly/GameAssembly.h"

namespace CameraTests
{
void RumbleProbe::Rumble(float low, float high)
{
    calls->Add(Str(("rumble " + std::to_string(low).substr(0, 3) + " " + std::to_string(high).substr(0, 3)).c_str()));
}

void RumbleProbe::StopRumble()
{
    calls->Add(Str("stop"));
}

namespace
{
void StartCameraScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kPhysics2DModuleAssembly,
                                                           kPhysicsModuleAssembly,    kGameAssembly,             {"GameCameraTests.dll", RegisterCameraTestsAssembly}};
        RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
        RuntimeInitialize("Reder Root Domain");
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kPhysics2DBindingClasses, kPhysics2DBindingClasses + kPhysics2DBindingClassCount);
        classes.insert(classes.end(), kPhysics3DBindingClasses, kPhysics3DBindingClasses + kPhysics3DBindingClassCount);
        classes.push_back({"RederEngine.Camera", &RegisterCameraInternalCalls});
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetRealGfxDevice(device);
        SetGfxDevice(device);
    });
}
} // namespace

void CameraWorldTest::SetUp()
{
    StartCameraScripting();
    InstallFixedScreen(1920, 1080);
    static ManualClock clock;
    m_Clock = &clock;
    SetClock(m_Clock);
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPhysics2DClasses();
    RegisterPhysicsClasses();
    ::Camera::RegisterClass("Core");
    MonoManager::RegisterClass("Core");
    InputManager::RegisterClass("Core"); // the developer camera reads keys
    RegisterScriptComponentClasses();
    StartRegisteredScriptClasses();
    CreateRenderManager();

    m_Time = NewObject<TimeManager>();
    m_Time->ResetToDefaults();
    m_Time->SetFixedDeltaTime(1.0f / 60.0f);
    SetGameManagerByIndex(kManagerTimeManager, m_Time);
    m_Time->ResetTime(true);
    SetGameManagerByIndex(kManagerDelayedCallManager, NewObject<DelayedCallManager>());
    Physics2DSettings* settings = NewObject<Physics2DSettings>();
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysics2DSettings, settings);
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    PhysicsManager* physics = NewObject<PhysicsManager>();
    physics->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysicsManager, physics);
    {
        LogCapture quiet; // the API has few of the classes the lookup tables name
        MonoManager* manager = NewObject<MonoManager>();
        manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.AssetBundleModule.dll", "RederEngine.Physics2DModule.dll",
                                  "RederEngine.PhysicsModule.dll", "Assembly-CSharp.dll", "GameCameraTests.dll"},
                                 {2, 2, 2, 2, 2, 1, 1});
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    ResetManagedStatics();
    Tick(); // the clock's first update is skipped: start with time running
    Tick();

    ::GameObject* cameraObject = CreateGameObject("Main Camera", {"Transform", "Camera"});
    cameraObject->SetTag(5); // "MainCamera"
    cameraObject->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    m_Camera = cameraObject->QueryComponent<::Camera>();
    m_Service = CameraService::get_Instance();
}

void CameraWorldTest::TearDown()
{
    m_Service = nullptr;
    dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<::GameObject>(), gameObjectIDs, false);
    for (InstanceID id : gameObjectIDs)
    {
        ::GameObject* gameObject = static_cast<::GameObject*>(FindRegisteredObject(id));
        if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject);
    }
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    DestroyRenderManager();
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    StopRegisteredScriptClasses();
    SetClock(nullptr);
}

void CameraWorldTest::Tick(float seconds)
{
    m_Clock->AdvanceSeconds(seconds);
    m_Time->Update();
}

void CameraWorldTest::Frame(float seconds, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        Tick(seconds);
        m_Service->UpdateCamera();
    }
}

Ref<RederEngine::Transform> CameraWorldTest::MakeTarget(float x, float y)
{
    Ref<RederEngine::Transform> target = New<RederEngine::GameObject>(Str("target"))->get_transform();
    target->set_position({x, y, 0.0f});
    return target;
}

Ref<RederEngine::Camera> CameraWorldTest::MainCamera()
{
    return RederEngine::Camera::get_main();
}
} // namespace CameraTests

REDER_CLASS_BEGIN(CameraTests::RumbleProbe, "CameraTests", "RumbleProbe")
    REDER_IMPLEMENTS(ControllerRumble);
    REDER_FIELD(calls);
    REDER_METHOD(Rumble);
    REDER_METHOD(StopRumble);
REDER_CLASS_END()

void RegisterCameraTestsAssembly(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CameraTests::RumbleProbe);
}
