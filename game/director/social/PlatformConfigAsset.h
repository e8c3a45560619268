#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/director/social/FloatingMessage.h"

namespace RederEngine
{
class TextMesh;
}
class FloatingTextService;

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
