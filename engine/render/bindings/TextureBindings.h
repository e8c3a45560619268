// The internal-call bodies of the texture classes, GraphicsFormatUtility and the sprite-atlas
// registration: one registration function per managed class.
#pragma once
#include <cstdint>

void RegisterTextureInternalCalls();
void RegisterTexture2DInternalCalls();
void RegisterCubemapInternalCalls();
void RegisterTexture3DInternalCalls();
void RegisterTexture2DArrayInternalCalls();
void RegisterCubemapArrayInternalCalls();
void RegisterRenderTextureInternalCalls();
void RegisterGraphicsFormatUtilityInternalCalls();
void RegisterSpriteAtlasManagerInternalCalls();
void RegisterSpriteAtlasInternalCalls();

// Whether a TextureFormat value names a block-compressed format.
bool IsAnyCompressedTextureFormat(int32_t textureFormat);
