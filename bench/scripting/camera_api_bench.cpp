// The camera's managed face as scripts call it, in nanoseconds: Camera.WorldToScreenPoint per call,
// and one culling pass of CalculateFrustumPlanes(camera, planes) with 100 TestPlanesAABB.
#include <benchmark/benchmark.h>
#include "api/core/Camera.h"
#include "api/core/CoreModule.h"
#include "api/core/GeometryUtility.h"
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
const InternalCallClassEntry kCameraClasses[] = {{"RederEngine.Camera", &RegisterCameraInternalCalls},
                                                 {"RederEngine.GeometryUtility", &RegisterGeometryUtilityInternalCalls}};
Camera* s_Camera = nullptr;

void StartEngine()
{
    StartScriptedCameraEngine(kCameraClasses, std::size(kCameraClasses));
    s_Camera = MakeScriptedCamera("Bench Camera", Vector3f(1.0f, 2.0f, -10.0f));
}

Ref<RederEngine::Camera> ManagedCamera()
{
    return static_cast<RederEngine::Camera*>(GetOrCreateManagedObject(s_Camera));
}

void BM_CameraWorldToScreenPoint(benchmark::State& state)
{
    Ref<RederEngine::Camera> camera = ManagedCamera();
    RederEngine::Vector3 position{0.5f, 1.5f, 4.0f};
    for (auto _ : state)
    {
        RederEngine::Vector3 screen = camera->WorldToScreenPoint(position);
        benchmark::DoNotOptimize(screen);
    }
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CameraWorldToScreenPoint);

// One frame of a game's own culling: six planes into a reused array, then 100 boxes in a row along
// x, half of them outside the frustum.
void BM_FrustumPlanesAnd100Boxes(benchmark::State& state)
{
    Ref<RederEngine::Camera> camera = ManagedCamera();
    Ref<System::Array<RederEngine::Plane>> planes = System::Array<RederEngine::Plane>::New(6);
    for (auto _ : state)
    {
        RederEngine::GeometryUtility::CalculateFrustumPlanes(camera, planes);
        int visible = 0;
        for (int i = 0; i < 100; ++i)
        {
            const RederEngine::Bounds box{RederEngine::Vector3{float(i - 50), 2.0f, 5.0f}, RederEngine::Vector3{0.5f, 0.5f, 0.5f}};
            visible += RederEngine::GeometryUtility::TestPlanesAABB(planes, box);
        }
        benchmark::DoNotOptimize(visible);
    }
    state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrustumPlanesAnd100Boxes);
} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
