// The GL contexts an OpenGL ES device has drawn with: the master context (filed under handle 1,
// the first one registered) and one record per further host context. Framebuffer objects and
// vertex arrays cannot be shared between contexts, so each record has its own.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"

inline constexpr uint64_t kMasterGLContext = 1;

struct GraphicsContextGLES
{
    GraphicsContextGLES(uint64_t handle, ApiGLESImpl& api, DeviceStateGLES* device);

    uint64_t handle;
    FramebufferCacheGLES framebuffers;
    GLObjectName vertexArray{0, kAnyGLContext};
};

class GLContextListGLES
{
public:
    // Tells the GL layer which context is current and answers its record: handle 1 is the master
    // once one exists; a handle never seen gets a new record.
    GraphicsContextGLES* MakeCurrent(ApiGLESImpl& api, DeviceStateGLES* device, uint64_t handle);
    GraphicsContextGLES* Current() const { return current; }
    GraphicsContextGLES* Master() const { return master; }
    size_t Count() const { return m_Contexts.size(); }
    // The window framebuffer of the current context, where state resets leave the draw binding.
    GLObjectName CurrentDefaultFramebuffer() const { return current->framebuffers.GetDefaultFramebuffer(); }
    // The current context's vertex array, made again when the GL no longer knows it.
    GLObjectName CurrentVertexArray(ApiGLESImpl& api);
    // Every context but the current one forgets the surface until it is current again.
    void NotifySurfaceDestroyed(RenderSurfaceBase* surface);

private:
    std::map<uint64_t, std::unique_ptr<GraphicsContextGLES>> m_Contexts;
    uint64_t currentHandle = kNoGLContext;
    GraphicsContextGLES* current = nullptr;
    GraphicsContextGLES* master = nullptr;
};
