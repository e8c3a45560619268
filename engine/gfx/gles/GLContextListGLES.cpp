#include "engine/gfx/gles/GLContextListGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

GraphicsContextGLES::GraphicsContextGLES(uint64_t contextHandle, ApiGLESImpl& api, DeviceStateGLES* device)
    : handle(contextHandle), framebuffers(api, device)
{
    // Until the host attaches its surfaces, the context draws into the system framebuffer.
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    framebuffers.SetDefaultSurfaces(&color, &depth, GLObjectName{0, kAnyGLContext});
    if (GetGraphicsCapsGLES().hasVertexAttribBinding)
        vertexArray = api.GenVertexArray();
}

GraphicsContextGLES* GLContextListGLES::MakeCurrent(ApiGLESImpl& api, DeviceStateGLES* device, uint64_t handle)
{
    if (handle == kMasterGLContext)
    {
        api.SetCurrentContext(CurrentGLContextHandle());
        if (master != nullptr)
        {
            currentHandle = kMasterGLContext;
            current = master;
            return current;
        }
    }
    else
    {
        api.SetCurrentContext(handle);
    }
    if (handle != currentHandle)
    {
        std::unique_ptr<GraphicsContextGLES>& slot = m_Contexts[handle];
        if (slot == nullptr)
        {
            slot = std::make_unique<GraphicsContextGLES>(handle, api, device);
            if (master == nullptr)
                master = slot.get();
        }
        currentHandle = handle;
        current = slot.get();
    }
    return current;
}

GLObjectName GLContextListGLES::CurrentVertexArray(ApiGLESImpl& api)
{
    if (current == nullptr)
        return GLObjectName{0, kAnyGLContext};
    if (GetGraphicsCapsGLES().hasVertexAttribBinding && !api.IsVertexArray(current->vertexArray))
        current->vertexArray = api.GenVertexArray();
    return current->vertexArray;
}

void GLContextListGLES::NotifySurfaceDestroyed(RenderSurfaceBase* surface)
{
    for (auto& [handle, context] : m_Contexts)
        if (handle != currentHandle)
            context->framebuffers.ForgetSurface(surface);
}
