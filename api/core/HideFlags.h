// RederEngine.HideFlags: the 7-bit set an engine object keeps about where it is shown and saved.
// Scripts pass it through unchanged.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
} // namespace RederEngine

REDER_ENUM(RederEngine::HideFlags);
