// The render contexts scripts may read. Scripts receive a context's address while its render loop
// runs; any other address they pass back is read as a context without cameras, never dereferenced.
#pragma once

class ScriptableRenderContext;

// The render loop holds one for as long as it hands the context out; loops may nest.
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
