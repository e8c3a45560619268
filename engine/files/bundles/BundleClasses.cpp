#include "engine/files/bundles/BundleClasses.h"
#include "engine/files/bundles/AssetBundle.h"
#include "engine/files/bundles/AssetBundleManifest.h"

void RegisterAssetBundleClasses()
{
    AssetBundle::RegisterClass("AssetBundle");
    AssetBundleManifest::RegisterClass("AssetBundle");
}
