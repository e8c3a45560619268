// The host's Metal display textures as the Metal device sees them: engine surfaces over the
// host's textures (one of them may stand in for the display's drawable until a pass needs it),
// and the Metal side of the player's surface functions (SetPlayerSurfaceBackEnd, API 4).
#pragma once
#include "engine/gfx/GfxDeviceTypes.h"

class MTLTexture;
struct HostDisplaySurface;
struct PlayerSurfaceSize;

// Creates (surface null) or updates a colour surface over the texture. With a display the
// texture takes the place of that display's drawable, fetched when a pass first needs it.
RenderSurfaceBase* PlayerCreateColorSurfaceMTL(RenderSurfaceBase* surface, MTLTexture* texture, MTLTexture* resolveTexture, const PlayerSurfaceSize& size,
                                               HostDisplaySurface* display);
RenderSurfaceBase* PlayerCreateDepthSurfaceMTL(RenderSurfaceBase* surface, MTLTexture* texture, MTLTexture* stencilTexture, const PlayerSurfaceSize& size);
// Wide-colour surfaces: the device can render them and the main screen shows the P3 gamut.
bool PlayerWideColorEnabled();
// Gamut 0 (sRGB) always; 3 (Display P3) with wide-colour surfaces; no other.
bool IsColorGamutUsable(int gamut);
// The first gamut of the player's list that the display can use, 0 when none.
int GetActiveColorGamut();
// The surfaces are made in the P3 gamut.
bool PlayerSurfaceSettingMode3();
void RegisterPlayerSurfacesMetal();
