// The part of the OpenGL ES device's state that sits directly on the GL state cache: the texture
// and sampler bound to each unit for draws, the sampler objects made per sampler key, and the
// program in use.
#pragma once
#include <cstdint>
#include "engine/gfx/gles/ApiGLES.h"

inline constexpr uint32_t kSamplerKeyCount = 512;

struct TextureUnitStateGLES
{
    uint32_t name = 0xFFFFFFFF;
    uint32_t samplerKey = 0xFFFFFFFF;
    GLenum target = 0;
};

struct DeviceStateGLES
{
    ApiGLESImpl* api = nullptr;
    TextureUnitStateGLES textures[64];
    uint32_t usedTextureUnits = 0;
    uint32_t activeTextureUnit = 0xFFFFFFFF;
    uint32_t samplerObjects[kSamplerKeyCount] = {};
    const void* currentProgram = nullptr;
    const void* currentProgramParameters = nullptr;
    int32_t stencilRef = -1;
    bool frontFaceFlip = false;
    int32_t srgbWriteActive = -1;
    int32_t targetIsLinear = -1;
    bool builtinMatricesDirty = false;
    GLContextDefaults contextDefaults;
};

// Binds the program (again, where a driver needs it), its patch size and clip distances.
void UseProgram(DeviceStateGLES& state, uint32_t program, bool hasTessellation, uint32_t patchVertices, uint32_t clipMask);
// Binds a texture with the sampler object of its key (keys from 512 on: no sampler object) to a
// unit for the next draw; a unit beyond the device's count is refused with an error.
void SetTexture(DeviceStateGLES& state, uint32_t name, GLenum target, uint32_t unit, uint32_t samplerKey);
// Forgets a texture about to be deleted on every unit that holds it.
void ForgetTexture(DeviceStateGLES& state, uint32_t name);
// Forgets everything the device and GL hold, then resets GL for the current context.
void Invalidate(DeviceStateGLES& state);
void ResetForContext(DeviceStateGLES& state);
