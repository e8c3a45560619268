#include "api/core/RenderPipelineManager.h"

#include <algorithm>
#include "api/core/SupportedRenderingFeatures.h"
#include "engine/scripting/bindings/RenderContextABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine::Experimental::Rendering
{
static_assert(sizeof(ScriptableRenderContext) == sizeof(icall::ScriptableRenderContextABI));

void ScriptableRenderContext::CheckValid()
{
    if (m_Ptr == nullptr)
        ThrowNew<System::ArgumentException>(Str("Invalid ScriptableRenderContext. This can be caused by allocating a context in user code."));
}

int32_t ScriptableRenderContext::GetNumberOfCameras()
{
    CheckValid();
    return InternalCall<icall::ScriptableRenderContext_GetNumberOfCameras_Internal_Injected>()(
        reinterpret_cast<const icall::ScriptableRenderContextABI*>(this));
}

Ref<Camera> ScriptableRenderContext::GetCamera(int32_t index)
{
    CheckValid();
    return static_cast<Camera*>(InternalCall<icall::ScriptableRenderContext_GetCamera_Internal_Injected>()(
        reinterpret_cast<const icall::ScriptableRenderContextABI*>(this), index));
}

void RenderPipelineManager::Statics::cctor(Statics& statics)
{
    statics.s_Cameras = System::Array<Camera>::New(0);
    statics.s_CameraCapacity = 0;
}

Ref<IPipeline> RenderPipelineManager::get_currentPipeline() { return StaticsOf<RenderPipelineManager>().s_CurrentPipeline; }
void RenderPipelineManager::set_currentPipeline(Ref<IPipeline> value) { StaticsOf<RenderPipelineManager>().s_CurrentPipeline = value; }

void RenderPipelineManager::CleanupRenderPipeline()
{
    Statics& statics = StaticsOf<RenderPipelineManager>();
    if (statics.s_CurrentPipelineAsset.Get() == nullptr)
        return;
    statics.s_CurrentPipelineAsset->DestroyCreatedPipelines();
    statics.s_CurrentPipelineAsset = nullptr;
    statics.s_CurrentPipeline = nullptr;
    SupportedRenderingFeatures::set_active(New<SupportedRenderingFeatures>());
}

void RenderPipelineManager::DoRenderLoop_Internal(Ref<System::Object> pipe, void* loopPtr)
{
    PreparePipeline(Cast<IPipelineAsset>(pipe));
    Statics& statics = StaticsOf<RenderPipelineManager>();
    if (statics.s_CurrentPipeline.Get() == nullptr)
        return;
    ScriptableRenderContext context{loopPtr};
    Ref<System::Array<Camera>> cameras = statics.s_Cameras;
    std::fill_n(cameras->begin(), cameras->get_Length(), nullptr);
    CollectCameras(context);
    statics.s_CurrentPipeline->Render(context, statics.s_Cameras);
    std::fill_n(statics.s_Cameras->begin(), statics.s_Cameras->get_Length(), nullptr);
}

void RenderPipelineManager::PreparePipeline(Ref<IPipelineAsset> pipe)
{
    Statics& statics = StaticsOf<RenderPipelineManager>();
    if (pipe.Get() != statics.s_CurrentPipelineAsset.Get())
    {
        if (statics.s_CurrentPipelineAsset.Get() != nullptr)
            CleanupRenderPipeline();
        statics.s_CurrentPipelineAsset = pipe;
    }
    if (statics.s_CurrentPipelineAsset.Get() != nullptr && (statics.s_CurrentPipeline.Get() == nullptr || statics.s_CurrentPipeline->get_disposed()))
        statics.s_CurrentPipeline = statics.s_CurrentPipelineAsset->CreatePipeline();
}

void RenderPipelineManager::CollectCameras(ScriptableRenderContext context)
{
    Statics& statics = StaticsOf<RenderPipelineManager>();
    const int32_t count = context.GetNumberOfCameras();
    if (statics.s_CameraCapacity != count)
    {
        Ref<System::Array<Camera>> resized = System::Array<Camera>::New(count);
        const int32_t kept = std::min(count, statics.s_Cameras->get_Length());
        for (int32_t i = 0; i < kept; ++i)
            (*resized)[i] = (*statics.s_Cameras)[i];
        statics.s_Cameras = resized;
        statics.s_CameraCapacity = count;
    }
    for (int32_t i = 0; i < count; ++i)
        (*statics.s_Cameras)[i] = context.GetCamera(i);
}

REDER_CLASS_BEGIN(IPipeline, "RederEngine.Experimental.Rendering", "IPipeline")
REDER_CLASS_END()
REDER_CLASS_BEGIN(IPipelineAsset, "RederEngine.Experimental.Rendering", "IPipelineAsset")
REDER_CLASS_END()
REDER_CLASS_BEGIN(RenderPipelineManager, "RederEngine.Experimental.Rendering", "RenderPipelineManager")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_CurrentPipelineAsset);
    REDER_STATIC_FIELD(s_Cameras);
    REDER_STATIC_FIELD(s_CameraCapacity);
    REDER_STATIC_FIELD(s_CurrentPipeline);
    REDER_METHOD(get_currentPipeline);
    REDER_METHOD(set_currentPipeline);
    REDER_METHOD(CleanupRenderPipeline);
    REDER_METHOD(DoRenderLoop_Internal);
    REDER_METHOD(PreparePipeline);
    REDER_METHOD(CollectCameras);
REDER_CLASS_END()
} // namespace RederEngine::Experimental::Rendering

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::Rendering::ScriptableRenderContext, "RederEngine.Experimental.Rendering", "ScriptableRenderContext")
    using RederEngine::Experimental::Rendering::ScriptableRenderContext;
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_CONSTRUCTOR(void(void*));
    REDER_METHOD(CheckValid);
    REDER_METHOD(GetNumberOfCameras);
    REDER_METHOD(GetCamera);
    REDER_INTERNAL_CALL_SITE(icall::ScriptableRenderContext_GetNumberOfCameras_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::ScriptableRenderContext_GetCamera_Internal_Injected);
REDER_VALUE_TYPE_END()
