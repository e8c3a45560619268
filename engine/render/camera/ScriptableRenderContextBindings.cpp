#include "engine/render/camera/ScriptableRenderContextBindings.h"
#include <algorithm>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/render/culling/CullingGroup.h"
#include "engine/render/probes/RuntimeReflectionSystem.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/RenderContextABI.h"

namespace
{
// Render loops nest (a camera's render may run another), so several can be out at once.
std::vector<ScriptableRenderContext*>& HandedOutContexts()
{
    static std::vector<ScriptableRenderContext*> contexts;
    return contexts;
}

// An address no running loop handed out reads as a context without a camera list.
int32_t GetNumberOfCameras(const icall::ScriptableRenderContextABI* self)
{
    if (const ScriptableRenderContext* context = FindHandedOutRenderContext(self->context))
        return context->GetNumberOfCameras();
    LogStringOnce("Trying to access invalid active cameras pointer", kError);
    return 0;
}

System::Object* GetCamera(const icall::ScriptableRenderContextABI* self, int32_t index)
{
    if (const ScriptableRenderContext* context = FindHandedOutRenderContext(self->context))
        return ToManaged(context->GetCamera(index));
    LogStringOnce("Trying to access invalid active cameras pointer", kError);
    return nullptr;
}

void DisposeCullingGroup(System::Object* self)
{
    delete &GetWrapperSelf<CullingGroup>(self);
}

void CullingGroupFinalizerFailure(System::Object* self)
{
    CullingGroup::FinalizerFailure(&GetWrapperSelf<CullingGroup>(self));
}

void DirtyReflectionSystemInstance()
{
    MarkReflectionSystemDirty();
}
} // namespace

RenderContextHandout::RenderContextHandout(ScriptableRenderContext& context) : m_Context(&context)
{
    HandedOutContexts().push_back(m_Context);
}

RenderContextHandout::~RenderContextHandout()
{
    std::vector<ScriptableRenderContext*>& contexts = HandedOutContexts();
    contexts.erase(std::find(contexts.begin(), contexts.end(), m_Context));
}

ScriptableRenderContext* FindHandedOutRenderContext(const void* address)
{
    if (address == nullptr)
        return nullptr;
    const std::vector<ScriptableRenderContext*>& contexts = HandedOutContexts();
    auto found = std::find(contexts.begin(), contexts.end(), address);
    return found != contexts.end() ? *found : nullptr;
}

void RegisterScriptableRenderContextInternalCalls()
{
    RegisterInternalCall<icall::ScriptableRenderContext_GetNumberOfCameras_Internal_Injected>(&GetNumberOfCameras);
    RegisterInternalCall<icall::ScriptableRenderContext_GetCamera_Internal_Injected>(&GetCamera);
}

void RegisterCullingGroupInternalCalls()
{
    RegisterInternalCall<icall::CullingGroup_DisposeInternal>(&DisposeCullingGroup);
    RegisterInternalCall<icall::CullingGroup_FinalizerFailure>(&CullingGroupFinalizerFailure);
}

void RegisterScriptableRuntimeReflectionSystemSettingsInternalCalls()
{
    RegisterInternalCall<icall::ScriptableRuntimeReflectionSystemSettings_ScriptingDirtyReflectionSystemInstance>(&DirtyReflectionSystemInstance);
}
