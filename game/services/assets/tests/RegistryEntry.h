// Worlds on the real engine load no resources: their tests hand the asset registry an entry by
// name directly, and AssetRegistry::ClearCache takes it away again.
#pragma once
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"

namespace GameTests
{
inline void KeepRegistryEntry(const char* name, const Ref<RederEngine::Object>& asset)
{
    StaticsOf<AssetRegistry>().named->set_Item(Str(name), asset);
}

// Puts the asset in the registry's slot, as if loaded there.
inline void KeepRegistrySlot(int32_t slot, const Ref<RederEngine::Object>& asset)
{
    (*StaticsOf<AssetRegistry>().slots)[slot] = asset;
}
} // namespace GameTests
