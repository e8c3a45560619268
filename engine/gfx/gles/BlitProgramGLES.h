// The OpenGL ES back end's own small program that copies a texture into the bound render target
// by drawing one triangle over the whole viewport, optionally converting linear colour to sRGB in
// the shader where the GL cannot skip sRGB decoding per sampler. The framebuffer cache of each
// context keeps one for resolves and grabs that glBlitFramebuffer cannot do; the host keeps one to
// draw the engine's colour buffer into the screen.
#pragma once
#include <cstdint>
#include <string>
#include "engine/gfx/GfxDeviceTypes.h"

class ApiGLESImpl;
class GfxDevice;
struct BlendStateGLES;
struct DepthStateGLES;
struct RasterStateGLES;
struct StencilStateGLES;

// The shader texts for a context level; alpha mode 0 writes alpha 1, 1 keeps the sampled alpha.
std::string BlitVertexTextGLES(int contextLevel);
std::string BlitFragmentTextGLES(int contextLevel, uint32_t alphaMode, bool shaderConverts);

struct BlitProgramGLES
{
    // Builds the record on first use and answers whether it has a program; later calls keep the
    // first program whatever they ask.
    bool Prepare(ApiGLESImpl& api, uint32_t alphaMode, bool convertToSRGB);
    // Deletes what the record owns; an empty record makes no GL call.
    void Release(ApiGLESImpl& api);
    // uv: offset u, offset v, scale u, scale v. A texture ID without a record draws nothing.
    void Blit(ApiGLESImpl& api, GfxDevice& device, TextureID texture, const float (&uv)[4]);
    void BlitWhole(ApiGLESImpl& api, GfxDevice& device, TextureID texture);
    // The source rectangle (texels) stretched over the destination (viewport pixels); viewport and
    // scissor are put back afterwards.
    void BlitRegion(ApiGLESImpl& api, GfxDevice& device, int textureWidth, int textureHeight, TextureID texture, const RectInt& source,
                    const RectInt& destination);

    uint32_t program = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    uint32_t sampler = 0;
    int32_t texLocation = 0;
    int32_t uvLocation = 0;
    // Owned by the device's state-object caches.
    const DepthStateGLES* depthState = nullptr;
    const StencilStateGLES* stencilState = nullptr;
    const BlendStateGLES* blendState = nullptr;
    const RasterStateGLES* rasterState = nullptr;
};
