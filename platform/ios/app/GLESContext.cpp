#include "platform/ios/app/GLESContext.h"
#include "platform/ios/app/RenderingApi.h"

namespace
{
GLESContextHooks s_GLESHooks{};

bool IsGLESApi(int32_t api)
{
    return api == apiOpenGLES2 || api == apiOpenGLES3;
}

bool GLESExtensionSupported(const char* name)
{
    return s_GLESHooks.extensionSupported != nullptr && s_GLESHooks.extensionSupported(name);
}

// OpenGL ES 3: all three. OpenGL ES 2: each as the device reports its extension.
SurfaceCapabilities InitRenderingGLES(int32_t api)
{
    if (api == apiOpenGLES3)
        return SurfaceCapabilities{true, true, true};
    SurfaceCapabilities caps;
    caps.discardSupported = GLESExtensionSupported("GL_EXT_discard_framebuffer");
    caps.msaaSupported = GLESExtensionSupported("GL_APPLE_framebuffer_multisample");
    caps.packedDepthStencilSupported = GLESExtensionSupported("GL_OES_packed_depth_stencil");
    return caps;
}

// Only a switch that happened is reported: the device's cached state must follow the real one.
bool MakeGLESContextCurrent(void* context)
{
    if (!s_GLESHooks.makeCurrent(context))
        return false;
    if (s_GLESHooks.contextChanged != nullptr)
        s_GLESHooks.contextChanged(context);
    return true;
}
} // namespace

void SetGLESContextHooks(const GLESContextHooks& hooks)
{
    s_GLESHooks = hooks;
}

const GLESContextHooks& GetGLESContextHooks()
{
    return s_GLESHooks;
}

GLESFrameContext::GLESFrameContext(int32_t api)
{
    if (!IsGLESApi(api) || s_GLESHooks.currentContext == nullptr || s_GLESHooks.makeCurrent == nullptr ||
        s_GLESHooks.mainDisplayContext == nullptr)
        return;
    void* main = s_GLESHooks.mainDisplayContext();
    m_Previous = s_GLESHooks.currentContext();
    if (main == nullptr || main == m_Previous)
        return;
    m_Switched = MakeGLESContextCurrent(main);
}

GLESFrameContext::~GLESFrameContext()
{
    if (m_Switched)
        MakeGLESContextCurrent(m_Previous);
}

SurfaceCapabilities SurfaceCapabilitiesForApi(int32_t api)
{
    SurfaceCapabilities caps;
    switch (api)
    {
    case apiMetal:
        caps.msaaSupported = true;
        break;
    case apiOpenGLES2:
    case apiOpenGLES3:
        caps = InitRenderingGLES(api);
        break;
    default:
        break;
    }
    return caps;
}
