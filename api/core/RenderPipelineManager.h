// RederEngine.Experimental.Rendering: the scriptable render pipeline's hooks. When a pipeline asset
// is configured the engine calls RenderPipelineManager.DoRenderLoop_Internal each frame with the
// asset and the address of its render context; the manager makes the pipeline from the asset once
// (again when it reports itself disposed) and hands it the frame's cameras. Without an asset the
// engine renders with its built-in loop, but it still looks these members up by name.
#pragma once
#include <cstdint>
#include "api/core/Camera.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine::Experimental::Rendering
{
// The native render context a running render loop handed to scripts.
struct ScriptableRenderContext
{
    void* m_Ptr;

    static ManagedClass* ClassOf() { return Boxed<ScriptableRenderContext>::ClassOf(); }
    void ctor(void* ptr) { m_Ptr = ptr; }
    // ArgumentException for a context without address.
    void CheckValid();
    int32_t GetNumberOfCameras();
    Ref<Camera> GetCamera(int32_t index);
};

class IPipeline
{
    REDER_INTERFACE(IPipeline);
    virtual bool get_disposed() = 0;
    virtual void Render(ScriptableRenderContext context, Ref<System::Array<Camera>> cameras) = 0;
};

class IPipelineAsset
{
    REDER_INTERFACE(IPipelineAsset);
    virtual void DestroyCreatedPipelines() = 0;
    virtual Ref<IPipeline> CreatePipeline() = 0;
};

class RenderPipelineManager final : public System::Object
{
    REDER_CLASS(RenderPipelineManager, System::Object);

    struct Statics
    {
        Ref<IPipelineAsset> s_CurrentPipelineAsset;
        Ref<System::Array<Camera>> s_Cameras;
        int32_t s_CameraCapacity;
        Ref<IPipeline> s_CurrentPipeline;
        static void cctor(Statics& statics);
    };

    static Ref<IPipeline> get_currentPipeline();
    static void set_currentPipeline(Ref<IPipeline> value);
    static void CleanupRenderPipeline();
    // The engine's entry: the asset (null without one) and the native context's address.
    static void DoRenderLoop_Internal(Ref<System::Object> pipe, void* loopPtr);
    static void PreparePipeline(Ref<IPipelineAsset> pipe);
    static void CollectCameras(ScriptableRenderContext context);
};
} // namespace RederEngine::Experimental::Rendering

REDER_VALUE_TYPE(RederEngine::Experimental::Rendering::ScriptableRenderContext);
