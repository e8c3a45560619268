// The small textures the engine makes from code at graphics start: plain colours, a flat normal
// map, a grey default per texture dimension, lighting look-up tables, random rotations and the LOD
// dither masks. They are the defaults of the built-in shader texture parameters and of material
// slots, and a few callers ask for them directly.
#pragma once
#include <cstdint>
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDeviceTypes.h"

class Texture;
class Texture2D;
class Cubemap;

// Writes one pixel in the texture's format.
typedef void (*PixelGenerator)(Texture2D* texture, uint8_t* pixel, int x, int y, int width, int height);

// Makes the whole set once and binds the built-in parameters; nothing without a device.
void CreateBuiltinTextures();
// Forgets the set (the objects stay) so a later CreateBuiltinTextures makes a new one.
void ResetBuiltinTextures();

// A hidden, never-saved 2D texture filled pixel by pixel, then uploaded (mips rebuilt first when
// asked for). Null when the storage cannot be made.
Texture2D* CreateGeneratedTexture2D(const char* name, int width, int height, int32_t textureFormat, PixelGenerator generator, int colorSpace,
                                    bool mipChain);
// Calls the generator for every pixel of level 0 of the first image, row after row.
void FillTexturePixels(Texture2D* texture, PixelGenerator generator);

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
// The default texture of a dimension (0 none ... 6 cube array); 0 when there is none.
TextureID GetDefaultTextureID(int dimension);
const BuiltinTextureValue* GetDefaultTexEnv(int dimension, bool useAlt);
