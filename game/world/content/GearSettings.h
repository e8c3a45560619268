// GearSettings: the gear settings asset, found by name through the content loader.
#pragma once
#include "api/core/MonoBehaviour.h"

class GearSettings final : public RederEngine::ScriptableObject
{
    REDER_CLASS(GearSettings, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "GearSettings";

    // Seconds the hero takes to put on a gear piece, before the fixed extra of an animated equip.
    float equipDuration;
};
