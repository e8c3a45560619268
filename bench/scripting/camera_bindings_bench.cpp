// Camera.WorldToScreenPoint as a managed wrapper calls it: resolved once into the wrapper's slot,
// then one indirect call into the body, in nanoseconds per call.
#include <benchmark/benchmark.h>
#include "api/core/CoreModule.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/player/PlayerClasses.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

namespace
{
const InternalCallClassEntry kCameraClasses[] = {{"RederEngine.Camera", &RegisterCameraInternalCalls}};
Camera* s_Camera = nullptr;
RecordingGfxDevice* s_Device = nullptr;

void StartEngine()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    SetInternalCallClassList(kCameraClasses, std::size(kCameraClasses));
    RegisterAllInternalCalls();
    RuntimeInitialize("Reder Root Domain");

    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    Camera::RegisterClass("Core");
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    InstallManagedObjectBinding();
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll"}, {2, 2});
    {
        LogCapture quiet; // the engine API does not have every class the lookup tables name yet
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    SetGameManagerByIndex(kManagerMonoManager, manager);

    s_Device = new RecordingGfxDevice();
    SetRealGfxDevice(s_Device);
    SetGfxDevice(s_Device);
    GetCameraDisplayHooks().screenSize = [](int32_t& width, int32_t& height) {
        width = 1920;
        height = 1080;
    };
    GameObject* gameObject = CreateGameObject("Bench Camera", {"Transform", "Camera"});
    gameObject->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, -10.0f));
    s_Camera = gameObject->QueryComponent<Camera>();
}

void BM_CameraWorldToScreenPoint(benchmark::State& state)
{
    System::Object* camera = GetOrCreateManagedObject(s_Camera);
    const icall::Vector3ABI position{0.5f, 1.5f, 4.0f};
    icall::Vector3ABI screen{};
    for (auto _ : state)
    {
        InternalCall<icall::Camera_WorldToScreenPoint_Injected>()(camera, &position, 2, &screen);
        benchmark::DoNotOptimize(screen);
    }
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CameraWorldToScreenPoint);
} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
