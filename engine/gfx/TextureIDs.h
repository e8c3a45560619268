// Process-wide texture IDs (handed out from 11; freed IDs are reused first-in first-out once more
// than 1,024 wait) and the map from texture ID to native texture (IDs 0 to 1,048,575).
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

inline constexpr uint32_t kMaxTextureResourceID = 0xFFFFF;

TextureID AllocateTextureIDFromPool();
void ReleaseTextureIDToPool(TextureID id);
// Stores a native texture at an ID; an ID out of range logs "Resource ID out of range in <where>".
void SetTextureResource(TextureID id, void* native, const char* where);
void* GetTextureResource(TextureID id);
// Device destruction: frees the map's pages and restarts the ID allocator.
void ReleaseTextureIDs();
