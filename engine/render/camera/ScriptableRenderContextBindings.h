// The internal-call bodies of the render context's cameras, of CullingGroup's disposal and of the
// reflection system's dirty flag, and the record of the context addresses scripts may read.
#pragma once

class ScriptableRenderContext;

void RegisterScriptableRenderContextInternalCalls();
void RegisterCullingGroupInternalCalls();
void RegisterScriptableRuntimeReflectionSystemSettingsInternalCalls();

// Scripts receive a context's address while its render loop runs; any other address they pass
// back is read as a context without cameras, never dereferenced. The render loop holds one of
// these for as long as it hands the context out.
class RenderContextHandout
{
public:
    explicit RenderContextHandout(ScriptableRenderContext& context);
    ~RenderContextHandout();
    RenderContextHandout(const RenderContextHandout&) = delete;
    RenderContextHandout& operator=(const RenderContextHandout&) = delete;

private:
    ScriptableRenderContext* m_Context;
};

// The context at the address when a running render loop handed it out, else null.
ScriptableRenderContext* FindHandedOutRenderContext(const void* address);
