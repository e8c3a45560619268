#include "game/director/social/SocialClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/contraptions/FloatingMessage.h"
#include "game/director/social/OfflineSocialPlatform.h"
#include "game/director/social/PartCollection.h"
#include "game/director/social/PlatformConfigAsset.h"
#include "game/director/social/RegionTracker.h"

void RegisterSocialClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(OfflineUser);
    REDER_ASSEMBLY_CLASS(OfflineSocialPlatform);
    REDER_ASSEMBLY_CLASS(FloatingMessage);
    REDER_ASSEMBLY_CLASS(ColorPalette);
    REDER_ASSEMBLY_CLASS(IntEvent);
    REDER_ASSEMBLY_CLASS(RegionGridHost);
    REDER_ASSEMBLY_CLASS(RegionTracker);
    REDER_ASSEMBLY_CLASS(ConfigAssetBase);
    REDER_ASSEMBLY_CLASS(PlatformConfigAsset);
    REDER_ASSEMBLY_CLASS(SocialConfigAsset);
    REDER_ASSEMBLY_CLASS(PluginConfigAsset);
    REDER_ASSEMBLY_CLASS(PartCollection);
}
