// The engine's once-a-frame pointer pass with four cameras whose rays hit nothing: camera list,
// rectangle test, screen ray and both ray casts per camera, against a minimal engine side so the
// managed cost shows.
#include <benchmark/benchmark.h>
#include <iterator>
#include "api/core/CoreModule.h"
#include "api/core/SendMouseEvents.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/DisplayABI.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
using namespace RederEngine;

constexpr int32_t kCameras = 4;
int g_Native = 0;
Rooted<System::Array<Camera>> g_Cameras;

void EnterEngineSide()
{
    EnterInternalCallOf<icall::Camera_GetAllCamerasCount>([] { return kCameras; });
    EnterInternalCallOf<icall::Camera_GetAllCamerasImpl>([](System::ArrayBase* cam) {
        auto& array = *static_cast<System::Array<Camera>*>(cam);
        for (int32_t i = 0; i < kCameras; ++i)
            array[i] = (*g_Cameras.Get())[i];
        return kCameras;
    });
    EnterInternalCallOf<icall::Camera_get_targetTexture>([](System::Object*) -> System::Object* { return nullptr; });
    EnterInternalCallOf<icall::Camera_get_targetDisplay>([](System::Object*) { return 0; });
    EnterInternalCallOf<icall::Camera_get_pixelRect_Injected>([](System::Object*, icall::RectABI* rect) { *rect = {0, 0, 1125, 2436}; });
    EnterInternalCallOf<icall::Camera_get_eventMask>([](System::Object*) { return -1; });
    EnterInternalCallOf<icall::Camera_get_cullingMask>([](System::Object*) { return -1; });
    EnterInternalCallOf<icall::Camera_get_clearFlags>([](System::Object*) { return 3; });
    EnterInternalCallOf<icall::Camera_get_nearClipPlane>([](System::Object*) { return 0.3f; });
    EnterInternalCallOf<icall::Camera_get_farClipPlane>([](System::Object*) { return 1000.0f; });
    EnterInternalCallOf<icall::Camera_ScreenPointToRay_Injected>([](System::Object*, const icall::Vector2ABI* point, int32_t, icall::RayABI* ray) {
        *ray = icall::RayABI{{point->x, point->y, 0}, {0, 0, 1}};
    });
    EnterInternalCallOf<icall::Camera_RaycastTry_Injected>([](System::Object*, const icall::RayABI*, float, int32_t) -> System::Object* { return nullptr; });
    EnterInternalCallOf<icall::Camera_RaycastTry2D_Injected>([](System::Object*, const icall::RayABI*, float, int32_t) -> System::Object* { return nullptr; });
    EnterInternalCallOf<icall::Component_GetComponentFastPath>([](System::Object*, System::Object*, void*) {});
    EnterInternalCallOf<icall::Display_RelativeMouseAtImpl>([](int32_t, int32_t, int32_t* x, int32_t* y) {
        *x = 0;
        *y = 0;
        return 0;
    });
    EnterInternalCallOf<icall::Input_get_mousePosition_Injected>([](icall::Vector3ABI* position) { *position = {500, 1000, 0}; });
    EnterInternalCallOf<icall::Input_GetMouseButtonDown>([](int32_t) { return false; });
    EnterInternalCallOf<icall::Input_GetMouseButton>([](int32_t) { return false; });
}

void BM_DoSendMouseEventsFourCamerasNoHit(benchmark::State& state)
{
    EnterEngineSide();
    Ref<System::Array<Camera>> cameras = System::Array<Camera>::New(kCameras);
    for (int32_t i = 0; i < kCameras; ++i)
    {
        Ref<Camera> camera = static_cast<Camera*>(NewManagedObject(Camera::ClassOf()));
        camera->m_CachedPtr = &g_Native;
        (*cameras)[i] = camera;
    }
    g_Cameras = Rooted<System::Array<Camera>>(cameras);
    for (auto _ : state)
        SendMouseEvents::DoSendMouseEvents(1);
    g_Cameras = Rooted<System::Array<Camera>>();
}
BENCHMARK(BM_DoSendMouseEventsFourCamerasNoHit);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
