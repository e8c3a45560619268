// Start-up loading of the global game managers from "globalgamemanagers" (the manager of slot k
// is the object with local file ID k + 1) and of their assets. Both stages return an error text,
// empty on success; the caller reports it and ends the start-up.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Object.h"

// How the loader reads the asset list of the preload data object (local file ID 1 of the assets
// file). The preload data class installs it when it registers.
struct PreloadDataAccess
{
    const TypeRecord* preloadDataType;
    void (*getAssets)(Object& preloadData, dynamic_array<InstanceID>& assets);
};
void SetPreloadDataAccess(const PreloadDataAccess* access);

// Slots 0, 1, 10, 6, 11 and 16, in this order; fails at the first slot left without its manager.
core::string LoadEarlyGameManagers(const char* managersPath);
// Every slot 0-19 whose bit is set and whose class exists, then the managers' assets.
core::string LoadRemainingGameManagers(const char* managersPath, const char* assetsPath, uint32_t slotMask);
