// The internal-call bodies of the render context's cameras, of CullingGroup's disposal and of the
// reflection system's dirty flag.
#pragma once

void RegisterScriptableRenderContextInternalCalls();
void RegisterCullingGroupInternalCalls();
void RegisterScriptableRuntimeReflectionSystemSettingsInternalCalls();
