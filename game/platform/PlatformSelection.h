// PlatformSelection: the asset that names the platform the game runs as (its code), loaded by name
// on first use. The platform services grow it further.
#pragma once
#include "api/core/MonoBehaviour.h"

class PlatformSelection final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PlatformSelection, RederEngine::ScriptableObject);

    static constexpr const char* kAssetName = "PlatformSelection";

    struct Statics
    {
        Ref<PlatformSelection> instance;
    };

    // Null when the asset is missing.
    static Ref<PlatformSelection> get_Instance();
    // The platform code; 0 when there is no selection asset.
    static int32_t PlatformCode();

    int32_t SelectedIndex;
};
