// Small helpers that texture and back-end code share.
#pragma once
#include <cstdint>
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceTypes.h"

// The largest rectangle of the source's aspect centred inside the target (integer arithmetic);
// zero when a source side is 0.
RectInt AspectFitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// Shader level x 10 (20 ... 50) that a set of shader requirement bits stands for.
int GetShaderLevel(uint32_t requirementBits);
// A bottom-up rectangle made top-down within the surface's height, for the back buffer and
// surfaces flipped like it; other surfaces keep the rectangle.
RectInt FlipRectForSurface(const RenderSurfaceBase* surface, const RectInt& rect);
// The depth-stencil graphics format for a depth-buffer format (0 none, 1 16-bit, 2 24-bit): the
// first renderable candidate, else the last candidate.
int GetSupportedDepthFormatFallback(int depthFormat);
// What a back end that lost its native context asks the texture side to redo.
struct GfxResourceReloadHooks
{
    void (*reloadTextures)() = nullptr;          // unload and upload every texture again
    void (*releaseRenderTextures)() = nullptr;   // back buffer active, every render texture released
};
void SetGfxResourceReloadHooks(const GfxResourceReloadHooks& hooks);
// The graphics layer's list of what to redo once device textures may have lost their contents
// (run by ReloadGfxResources after the textures are reloaded); the text module rebuilds its
// dynamic fonts' glyph textures here.
CallbackArray<>& GetTextureContentsLostCallbacks();
// Bit 2 (4) reloads textures, then runs the contents-lost list; bit 1 (2) reports that shaders
// cannot be reloaded; bit 0 (1) releases render textures. A back end that re-created its context
// passes all three.
void ReloadGfxResources(uint32_t flags);
// The texture format a texture of a given format decompresses into.
int GetDecompressionFormat(int textureFormat);
// The first mip level to keep so that the top level fits both the limit and the maximum texture
// size.
int GetMipSkipForLimit(int limit, int mipCount, int width, int height, bool keepOneMore);
// Adds the bytes of the first `skip` levels to skippedBytes and halves the size once per level
// (never below 1); whether the level left fits the maximum texture size.
bool AccumulateSkippedMipSizes(int skip, int32_t format, int& width, int& height, uint64_t& skippedBytes);

class GfxDevice;
struct BuiltinShaderParamValues;
class GpuProgram;
class GpuProgramParameters;
class ShaderLabSubProgram;
class ShaderPropertySheet;
struct ShaderPassContext;

// Clear flags: bit 0 colour, bit 1 depth, bit 2 stencil.
enum ClearFlags : uint32_t
{
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
    kClearAll = 7,
};

// Clears the current render target of the main-thread device: directly, limited to the viewport by
// the scissor when it does not cover the target, or drawn with the clear shader where a direct
// clear cannot be used (then depth and stencil come from the shader's passes).
void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, ShaderPassContext& context, float depth);
void ClearWithShader(GfxDevice& device, uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& context);
// Whether the viewport covers the whole active target at its mip level.
bool CanClearDirectly(GfxDevice& device);

// The clear shader as the drawn clear sees it: the active subshader's pass count and the
// application of one pass, answering the vertex channels it reads. The default reads the built-in
// "Internal-Clear.shader"; tests install their own.
struct ClearShaderAccess
{
    int (*passCount)() = nullptr;
    uint32_t (*applyPass)(int pass, ShaderPassContext& context) = nullptr;
};
void SetClearShaderAccess(const ClearShaderAccess* access);

// The blit's unit quad: four 20-byte vertices (position, first texture coordinate) over 0..1 at
// z 0.1 with the source rectangle's coordinates, v flipped when asked. False when the dynamic
// vertex buffer gives no chunk.
bool FillBlitQuad(GfxDevice& device, bool flipVertically, const Rectf& source);
// Draws the last filled quad with the channels of the bound pass (bit 0 position, bit 4 UV 0).
void DrawBlitQuad(GfxDevice& device, uint32_t channelMask);
// Where the quad's vertex declaration comes from: the mesh layer's registered blit format once
// the blit is installed, else the device's cached declaration.
typedef VertexDeclaration* (*BlitQuadDeclarationSource)(GfxDevice& device, uint32_t channelMask);
void SetBlitQuadDeclarationSource(BlitQuadDeclarationSource source);
// Counts one draw without vertex buffers in the frame statistics; the devices themselves do not,
// so every caller of their procedural draws counts through this once.
void CountProceduralDraw(GfxDevice& device, uint64_t primitives);

// Appends one size-prefixed entry per stage to the buffer, the form SetShadersThreadable reads:
// the values of each of the six stages that has a program, empty for the others, whose outputs are
// cleared. Value pointers point into the buffer as it is at the end. Null device: the global one.
void PrepareStageParameters(dynamic_array<uint8_t>& buffer, GpuProgram* programs[6], const GpuProgramParameters* parameters[6],
                            const uint8_t* values[6], ShaderLabSubProgram* const stages[6], const ShaderPropertySheet* material,
                            const ShaderPropertySheet* global, GfxDevice* device = nullptr);
// The same over the stages' parameter descriptions, for callers that hold programs, not shaders.
void PrepareStageParameters(dynamic_array<uint8_t>& buffer, const GpuProgramParameters* const parameters[6], const uint8_t* values[6],
                            const ShaderPropertySheet* material, const ShaderPropertySheet* global, const BuiltinShaderParamValues& builtins);

// Binds colour and depth surfaces with their one-shot load and store actions (which the surfaces
// then forget, unless memoryless).
void SetRenderTargetsFromSurfaces(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mipLevel,
                                  int face, int depthSlice, uint32_t flags);
// The same setup without binding it, for the host's surface binding, which may hand it to a back
// end of its own.
GfxRenderTargetSetup RenderTargetSetupFromSurfaces(int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mipLevel, int face,
                                                   int depthSlice, uint32_t flags);
