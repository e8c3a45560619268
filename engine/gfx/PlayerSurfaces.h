// The engine's side of the host's display surfaces: the surface settings the player wants, the
// host's buffers wrapped as engine render surfaces, making a display current, copying the
// engine's colour buffer onto the screen, and a display going away. Main thread. Where the work
// belongs to a back end, the back end installs it (SetPlayerSurfaceBackEnd).
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

// What the host passes for each surface it wraps.
struct PlayerSurfaceSize
{
    uint32_t width = 0, height = 0, depth = 1, samples = 1;
    uint8_t backBuffer = 1;
};

// Settings read when the host (re)creates a display surface.
int PlayerMSAASampleCount(int defaultCount);
bool PlayerIsLinearColorSpace();
bool PlayerDisableDepthAndStencil();
bool PlayerMetalFramebufferOnly();
bool PlayerMemorylessDepth();
// Whether the device can keep depth without memory (the Metal back end sets it).
void SetMemorylessDepthSupported(bool supported);
// Mode 2 of "framebufferDepthMemorylessMode" keeps depth memoryless until a grab needs it back;
// the next scene unload sets it again (the memoryless-depth auto flag).
void ClearAutomaticMemorylessDepth();
void ResetAutomaticMemorylessDepth();
bool GetAutomaticMemorylessDepth();

// Memoryless surfaces never load or store: requested actions become don't-care, logged once.
void DropMemorylessLoadStoreActions(GfxRenderTargetSetup& setup);
void PlayerSetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
RenderSurfaceBase* PlayerCreateDummyDepthSurface(RenderSurfaceBase* surface, int colorFlag, const PlayerSurfaceSize& size);
void PlayerDestroyRenderSurface(RenderSurfaceBase* surface);
// Copies the engine's colour buffer into the screen's, scaling when the sizes differ.
void PlayerResolveSurface(RenderSurfaceBase* source, RenderSurfaceBase* targetColor, RenderSurfaceBase* targetDepth);
// The main display's new surfaces become the back buffer and the active target.
void PlayerSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Cameras that render to a display that went away are told (displayDisconnected).
void PlayerDisplayDisconnected(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// A screenshot waits for the next OpenGL ES frame; the capture reads the bound read framebuffer.
bool PlayerScreenCapturePending();
void PlayerScreenCaptureFromFramebuffer();


// Who follows the main display's new rendering size: the screen record and the cameras with an
// automatic aspect live above the device, so the host installs it. Null removes it.
using PlayerSurfaceSizeListener = void (*)(uint32_t width, uint32_t height);
void SetPlayerSurfaceSizeListener(PlayerSurfaceSizeListener listener);

// The screen manager's lower-resolution blit texture lives above the device, so the textures
// module installs this: it sizes the blit texture for a frame of width x height and answers its
// texture ID, under which the resolve registers the frame's native texture (0: no blit texture).
using LowerResBlitTextureFunction = TextureID (*)(int width, int height);
void SetLowerResBlitTextureFunction(LowerResBlitTextureFunction function);
TextureID PointLowerResBlitTexture(int width, int height);

// What a back end does for the functions above; null members fall back to nothing.
struct PlayerSurfaceBackEnd
{
    // Fills (or allocates, for null) a surface without storage.
    RenderSurfaceBase* (*createDummySurface)(RenderSurfaceBase* surface, int colorFlag, const PlayerSurfaceSize& size);
    void (*setRenderTarget)(const GfxRenderTargetSetup& setup);
    void (*resolve)(RenderSurfaceBase* source, RenderSurfaceBase* targetColor, RenderSurfaceBase* targetDepth);
    // Whether the player's wide-colour surface setting applies; null where the API has none.
    bool (*surfaceSettingMode3)();
};
// The selected back end's wide-colour answer; false without one.
bool PlayerSurfaceWideColor();
// api: 2 and 3 OpenGL ES, 4 Metal. Null removes it.
void SetPlayerSurfaceBackEnd(int api, const PlayerSurfaceBackEnd* backEnd);
// The host's API choice (HostSelectedRenderingApi where the host has one); tests give their own.
void SetPlayerSurfaceApiSource(int (*source)());
