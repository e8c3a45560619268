// Internal calls of RederEngine.CullingGroup (a wrapper class: its first field holds the native
// group; System.ArgumentNullException for "_reder_self" without one), of the cameras of
// RederEngine.Experimental.Rendering.ScriptableRenderContext (the context crosses by pointer as its
// one address field) and of the reflection system's dirty flag.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"

namespace System { class Object; }

namespace icall
{
// RederEngine.Experimental.Rendering.ScriptableRenderContext: the address the render loop handed out.
struct ScriptableRenderContextABI
{
    void* context;
};

REDER_INTERNAL_CALL_ABI(CullingGroup_DisposeInternal, "RederEngine.CullingGroup::DisposeInternal", "()", void(System::Object* self));
// Logs that the group was not disposed; the main thread destroys it.
REDER_INTERNAL_CALL_ABI(CullingGroup_FinalizerFailure, "RederEngine.CullingGroup::FinalizerFailure", "()", void(System::Object* self));

// A context without a camera list (or an address no running render loop handed out) logs
// "Trying to access invalid active cameras pointer" once and answers 0 / null; an index outside the
// list logs "Index <i> is out of bounds" once and answers null.
REDER_INTERNAL_CALL_ABI(ScriptableRenderContext_GetNumberOfCameras_Internal_Injected,
                        "RederEngine.Experimental.Rendering.ScriptableRenderContext::GetNumberOfCameras_Internal_Injected",
                        "(RederEngine.Experimental.Rendering.ScriptableRenderContext&)", int32_t(const ScriptableRenderContextABI* self));
REDER_INTERNAL_CALL_ABI(ScriptableRenderContext_GetCamera_Internal_Injected,
                        "RederEngine.Experimental.Rendering.ScriptableRenderContext::GetCamera_Internal_Injected",
                        "(RederEngine.Experimental.Rendering.ScriptableRenderContext&,System.Int32)",
                        System::Object*(const ScriptableRenderContextABI* self, int32_t index));

REDER_INTERNAL_CALL_ABI(ScriptableRuntimeReflectionSystemSettings_ScriptingDirtyReflectionSystemInstance,
                        "RederEngine.Experimental.Rendering.ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance", "()",
                        void());
} // namespace icall
