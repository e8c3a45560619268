#include "game/world/content/ContentClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/content/AssetLocationTable.h"
#include "game/world/content/BundleRequest.h"
#include "game/world/content/BundleRequirement.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/content/GearSettings.h"
#include "game/world/content/ContentSources.h"
#include "game/world/content/DownloadOperation.h"
#include "game/world/content/KindOverride.h"
#include "game/world/content/PictureTable.h"
#include "game/world/content/Prefetcher.h"
#include "game/world/content/ResolvedAssetSet.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"
#include "game/world/content/RetryNoticeHandler.h"
#include "game/world/content/SpawnRegistry.h"
#include "game/world/content/WorldResourceSet.h"

void RegisterContentClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ResourceSelector);
    REDER_ASSEMBLY_CLASS(KindOverride);
    REDER_ASSEMBLY_CLASS(KindOverrideList);
    REDER_ASSEMBLY_CLASS(ResourceEntry);
    REDER_ASSEMBLY_CLASS(ResourceEntryList);
    REDER_ASSEMBLY_CLASS(PlatformChoice);
    REDER_ASSEMBLY_CLASS(ResourceSelectorPlatform);
    REDER_ASSEMBLY_CLASS(BundleRequirement);
    REDER_ASSEMBLY_CLASS(SpawnRegistry);
    REDER_ASSEMBLY_CLASS(SpriteNameList);
    REDER_ASSEMBLY_CLASS(ResolvedEntry);
    REDER_ASSEMBLY_CLASS(ResolvedAssetSet);
    REDER_ASSEMBLY_CLASS(AssetLocationEntry);
    REDER_ASSEMBLY_CLASS(IContentHandler);
    REDER_ASSEMBLY_CLASS(ContentLoader);
    REDER_ASSEMBLY_CLASS(GearSettings);
    REDER_ASSEMBLY_CLASS(Prefetcher);
    REDER_ASSEMBLY_CLASS(PlatformBaseUrl);
    REDER_ASSEMBLY_CLASS(AssetLocationTable);
    REDER_ASSEMBLY_CLASS(OnDemandResourceRequest);
    REDER_ASSEMBLY_CLASS(IContentDownload);
    REDER_ASSEMBLY_CLASS(ContentDownloadMaker);
    REDER_ASSEMBLY_CLASS(WwwContentDownload);
    REDER_ASSEMBLY_CLASS(ContentNotice);
    REDER_ASSEMBLY_CLASS(INoticeHandler);
    REDER_ASSEMBLY_CLASS(RetryNoticeHandler);
    REDER_ASSEMBLY_CLASS(ProgressReporter);
    REDER_ASSEMBLY_CLASS(BundleRequest);
    REDER_ASSEMBLY_CLASS(FileRequest);
    REDER_ASSEMBLY_CLASS(BundleFileOperation);
    REDER_ASSEMBLY_CLASS(DownloadOperation);
    REDER_ASSEMBLY_CLASS(OdrOperation);
    REDER_ASSEMBLY_CLASS(FrameDelayOperation);
    REDER_ASSEMBLY_CLASS(PictureTableEntry);
    REDER_ASSEMBLY_CLASS(PictureTable);
    REDER_ASSEMBLY_CLASS(LanguageSourceEntry);
    REDER_ASSEMBLY_CLASS(NameTextEntry);
    REDER_ASSEMBLY_CLASS(WorldResourceSet);
}
