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
        if (m_Master != nullptr)
        {
            m_CurrentHandle = kMasterGLContext;
            m_Current = m_Master;
            return m_Current;
        }
    }
    else
    {
        api.SetCurrentContext(handle);
    }
    if (handle != m_CurrentHandle)
    {
        std::unique_ptr<GraphicsContextGLES>& slot = m_Contexts[handle];
        if (slot == nullptr)
        {
            slot = std::make_unique<GraphicsContextGLES>(handle, api, device);
            if (m_Master == nullptr)
                m_Master = slot.get();
        }
        m_CurrentHandle = handle;
        m_Current = slot.get();
    }
    return m_Current;
}

GLObjectName GLContextListGLES::CurrentVertexArray(ApiGLESImpl& api)
{
    if (m_Current == nullptr)
        return GLObjectName{0, kAnyGLContext};
    if (GetGraphicsCapsGLES().hasVertexAttribBinding && !api.IsVertexArray(m_Current->vertexArray))
        m_Current->vertexArray = api.GenVertexArray();
    return m_Current->vertexArray;
}

void GLContextListGLES::NotifySurfaceDestroyed(RenderSurfaceBase* surface)
{
    for (auto& [handle, context] : m_Contexts)
        if (handle != m_CurrentHandle)
            context->framebuffers.ForgetSurface(surface);
}
