#include "engine/bundles/BundleClasses.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManifest.h"

void RegisterAssetBundleClasses()
{
    AssetBundle::RegisterClass("AssetBundle");
    AssetBundleManifest::RegisterClass("AssetBundle");
}
