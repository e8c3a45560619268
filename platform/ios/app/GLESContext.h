// The OpenGL ES side of the host frame: the main display's context is made current around every
// engine frame and the one that was current is put back after it, each switch reported to the
// OpenGL ES device; and the surface capabilities fixed once the graphics device exists. The EGL
// layer and the OpenGL ES device install the operations; without them nothing switches and an
// OpenGL ES 2 device has none of the optional capabilities.
#pragma once
#include <cstdint>

struct GLESContextHooks
{
    void* (*currentContext)();
    // False when the context could not be made current (it is current on another thread).
    bool (*makeCurrent)(void* context);
    // The main display's context; null while it has none.
    void* (*mainDisplayContext)();
    // PlayerGLESContextChanged: the OpenGL ES device learns the context now current.
    void (*contextChanged)(void* context);
    // PlayerGLESExtensionSupported of the OpenGL ES device.
    bool (*extensionSupported)(const char* name);
};
// Zeroed hooks remove them.
void SetGLESContextHooks(const GLESContextHooks& hooks);
const GLESContextHooks& GetGLESContextHooks();

// Holds the main display's context current for one engine frame of an OpenGL ES API (nothing for
// the others), reporting the switch there and back.
class GLESFrameContext
{
public:
    explicit GLESFrameContext(int32_t api);
    ~GLESFrameContext();
    GLESFrameContext(const GLESFrameContext&) = delete;
    GLESFrameContext& operator=(const GLESFrameContext&) = delete;

private:
    void* m_Previous = nullptr;
    bool m_Switched = false;
};

// What the display surfaces may use (callbackGfxInited).
struct SurfaceCapabilities
{
    bool msaaSupported = false;
    bool discardSupported = false;
    bool packedDepthStencilSupported = false;
};
// Metal: multisampling only. OpenGL ES 3: all three. OpenGL ES 2: each as the device reports its
// extension. No API (the null device): none.
SurfaceCapabilities SurfaceCapabilitiesForApi(int32_t api);
