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
#include "api/core/tests/ScriptedCameraEngine.h"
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

void StartEngine()
{
    StartScriptedCameraEngine(kCameraClasses, std::size(kCameraClasses));
    s_Camera = MakeScriptedCamera("Bench Camera", Vector3f(1.0f, 2.0f, -10.0f));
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
