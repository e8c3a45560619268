// The host's GL display buffers as the OpenGL ES device sees them: engine surfaces over the
// host's GL objects, binds that keep the device's cached state right, and the copy of the
// engine's colour buffer onto the screen.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

struct PlayerSurfaceSize;

// Creates (surface null) or updates a surface over a host GL texture or renderbuffer.
RenderSurfaceBase* PlayerCreateSurfaceGLES(RenderSurfaceBase* surface, int colorFlag, uint32_t texture, uint32_t renderbuffer, uint32_t glFormat,
                                           const PlayerSurfaceSize& size);
// target: 1 read, 0 draw.
void PlayerGLESBindFramebuffer(int target, uint32_t framebuffer);
void PlayerGLESTextureDeleted(uint32_t texture);
// The host has attached these engine surfaces to its own framebuffer (of the current context): a
// target of exactly them binds that framebuffer instead of one the device builds.
void PlayerGLESAttachSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// The host made another GL context current: the device files its state under that context's record
// (the main display's context is the device's master). Null (no context) leaves the device as it is.
void PlayerGLESContextChanged(void* context);
bool PlayerGLESExtensionSupported(const char* name);
// Whether framebuffer contents can be dropped once a frame no longer needs them.
bool PlayerGLESCanDiscard();
// Installs the OpenGL ES side of the player's surface functions (APIs 2 and 3).
void RegisterPlayerSurfacesGLES();
