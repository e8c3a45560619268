// The engine side of the asset-bundle internal calls (RederEngine.AssetBundle and its requests).
#pragma once

// Registered with the bundle module's initialisation.
void RegisterAssetBundleInternalCalls();
