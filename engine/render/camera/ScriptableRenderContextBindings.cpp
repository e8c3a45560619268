#include "engine/render/camera/ScriptableRenderContextBindings.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/RenderContextHandout.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/render/culling/CullingGroup.h"
#include "engine/render/probes/RuntimeReflectionSystem.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/RenderContextABI.h"

namespace
{
// An address no running loop handed out reads as a context without a camera list.
int32_t GetNumberOfCameras(const icall::ScriptableRenderContextABI* self)
{
    if (const ScriptableRenderContext* context = FindHandedOutRenderContext(self->context))
        return context->GetNumberOfCameras();
    LogStringOnce("Trying to access invalid active cameras pointer", kError);
    return 0;
}

System::Object* GetCamera_Internal(const icall::ScriptableRenderContextABI* self, int32_t index)
{
    if (const ScriptableRenderContext* context = FindHandedOutRenderContext(self->context))
        return ToManaged(context->GetCamera(index));
    LogStringOnce("Trying to access invalid active cameras pointer", kError);
    return nullptr;
}

void DisposeCullingGroup(System::Object* self)
{
    CullingGroup::Dispose(&GetWrapperSelf<CullingGroup>(self));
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

void RegisterScriptableRenderContextInternalCalls()
{
    RegisterInternalCall<icall::ScriptableRenderContext_GetNumberOfCameras_Internal_Injected>(&GetNumberOfCameras);
    RegisterInternalCall<icall::ScriptableRenderContext_GetCamera_Internal_Injected>(&GetCamera_Internal);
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
