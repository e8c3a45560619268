// Process-wide texture IDs (handed out from 11; freed IDs are reused first-in first-out once more
// than 1,024 wait) and the map from texture ID to native texture (IDs 0 to 1,048,575).
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

inline constexpr uint32_t kMaxTextureResourceID = 0xFFFFF;

TextureID AllocateTextureIDFromPool();
void ReleaseTextureIDToPool(TextureID id);
// The resource ID table: the native texture record of each ID, null for none (storing null clears
// it). An ID out of range is logged ("Resource ID out of range in UpdateResource" or "... in
// GetResource") and has no record.
void UpdateResource(TextureID id, void* native);
void* GetResource(TextureID id);
struct ResourceIdTable
{
    // Frees the map's pages (every ID then has no record); also a run-time clean-up step.
    static void Clear();
};
// Device destruction: clears the map and restarts the ID allocator.
void ReleaseTextureIDs();
