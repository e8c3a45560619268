// Registers the asset-bundle module's native classes (AssetBundle, AssetBundleManifest) in the
// module "AssetBundle"; part of the engine's class registration at start-up.
#pragma once

void RegisterAssetBundleClasses();
