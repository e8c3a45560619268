// The platform, social and plug-in configuration assets that scenes name.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/world/contraptions/FloatingMessage.h"


// Configuration assets that carry nothing of their own yet; scenes name them.
class PlatformConfigAsset final : public ConfigAssetBase
{
    REDER_CLASS(PlatformConfigAsset, ConfigAssetBase);
};

class SocialConfigAsset final : public ConfigAssetBase
{
    REDER_CLASS(SocialConfigAsset, ConfigAssetBase);
};

class PluginConfigAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PluginConfigAsset, RederEngine::ScriptableObject);
};
