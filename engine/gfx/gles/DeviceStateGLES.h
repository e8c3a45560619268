// The part of the OpenGL ES device's state that sits directly on the GL state cache: the texture
// and sampler bound to each unit for draws, the sampler objects made per sampler key, the program
// in use, the fixed-function state objects applied, viewport and scissor, and the bookkeeping of
// memory barriers.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/StateObjectsGLES.h"

struct GraphicsCapsGLES;

inline constexpr uint32_t kSamplerKeyCount = 512;

struct TextureUnitStateGLES
{
    uint32_t name = 0xFFFFFFFF;
    uint32_t samplerKey = 0xFFFFFFFF;
    GLenum target = 0;
};

// Vertex attribute, element, uniform, texture fetch, image, framebuffer, transform feedback,
// atomic counter and storage barriers.
inline constexpr uint32_t kDrawBarrierMaskGLES = 0x3C2F;

struct DeviceStateGLES
{
    ApiGLESImpl* api = nullptr;
    TextureUnitStateGLES textureUnits[64];
    uint32_t usedTextureUnits = 0;
    uint32_t activeTextureUnit = 0xFFFFFFFF;
    uint32_t samplerObjects[kSamplerKeyCount] = {};
    const void* currentProgram = nullptr;
    const void* currentProgramParameters = nullptr;
    int32_t stencilRef = -1;
    bool frontFaceFlip = false;
    bool scissorEnabled = false;
    int32_t srgbWriteActive = -1;
    int32_t targetIsLinear = -1;
    bool srgbWriteRequested = false;
    bool builtinMatricesDirty = false;
    bool uploadedThisFrame = false;
    GLContextDefaults contextDefaults;

    StateObjectCachesGLES stateObjects;
    const DepthStateGLES* currentDepthState = nullptr;
    const StencilStateGLES* currentStencilState = nullptr;
    const BlendStateGLES* currentBlendState = nullptr;
    const RasterStateGLES* currentRasterState = nullptr;
    // The last raster state the engine gave, before the global bias and the forced cull; a
    // re-derivation starts from it so neither is applied twice.
    const RasterStateGLES* requestedRasterState = nullptr;
    const DepthStateGLES* defaultDepthState = nullptr;
    const BlendStateGLES* noColorWriteBlendState = nullptr;
    RectInt viewport;
    RectInt scissorRect;

    // Memory barriers by kind (vertex attribute 0 ... shader storage 12): the counter value when
    // each was last issued, and the kinds to issue before the next draw.
    uint64_t barrierTimes[13] = {};
    uint64_t barrierCounter = 1;
    uint32_t pendingBarriers = 0;
    // Kinds let through when pending barriers are issued; indirect draws add the command kind.
    uint32_t barrierMask = kDrawBarrierMaskGLES;

    // Random-write (image and storage buffer) targets of pixel shaders by slot, bound before
    // each draw; a slot holds a texture or a buffer handle, never both.
    int32_t highestRandomWriteSlot = -1;
    uint32_t randomWriteTextures[8] = {};
    uint32_t randomWriteBufferHandles[8] = {};

    // Surfaces with automatic mips that were render targets: their chains are rebuilt before the
    // next target switch or context change.
    std::vector<RenderSurfaceBase*> pendingMipSurfaces;
};

// Fixed-function state objects applied field by field against the one applied before; an object
// equal to the current one issues nothing.
void ApplyBlendState(DeviceStateGLES& state, const BlendStateGLES* blend, int targetCount);
void ApplyDepthState(DeviceStateGLES& state, const DepthStateGLES* depth);
void ApplyStencilState(DeviceStateGLES& state, const StencilStateGLES* stencil, int reference);
// The blend state (the current one for null) with every write mask set to mask.
const BlendStateGLES* BlendStateWithMask(DeviceStateGLES& state, const BlendStateGLES* blend, uint8_t mask);

void GenerateQueuedMips(DeviceStateGLES& state);
void ForgetPendingMipSurface(DeviceStateGLES& state, const RenderSurfaceBase* surface);

inline constexpr int kBarrierTextureFetch = 3;
inline constexpr int kBarrierTextureUpdate = 7;
inline constexpr int kBarrierFramebuffer = 9;
// Issues the kind's barrier when something was written after it was last issued.
void MemoryBarrierIfNeeded(DeviceStateGLES& state, uint64_t writeTime, int kind);
uint32_t BarrierBitOfKind(int kind);
inline constexpr int kBarrierImageAccess = 4;
// Issues the pending kinds the mask lets through in one glMemoryBarrier and stamps them; the
// others stay pending. The mask returns to the draw mask.
void IssuePendingBarriers(DeviceStateGLES& state);

// Binds the program (again, where a driver needs it), its patch size and clip distances.
void UseProgram(DeviceStateGLES& state, uint32_t program, bool hasTessellation, uint32_t patchVertices, uint32_t clipMask);
// Binds a texture with the sampler object of its key (keys from 512 on: no sampler object) to a
// unit for the next draw; a unit beyond the device's count is refused with an error.
void SetTexture(DeviceStateGLES& state, uint32_t name, GLenum target, uint32_t unit, uint32_t samplerKey);
// Forgets a texture about to be deleted on every unit that holds it.
void ForgetTexture(DeviceStateGLES& state, uint32_t name);
// The state objects every context starts from, and no sampler objects or barriers yet.
void InitDeviceState(DeviceStateGLES& state, const GraphicsCapsGLES& caps);
// Forgets everything the device and GL hold, then resets GL for the current context; the default
// state objects become current without GL calls (GL is reset to match).
void Invalidate(DeviceStateGLES& state);
void ResetForContext(DeviceStateGLES& state);
