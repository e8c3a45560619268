// RederEngine.Networking.DownloadHandlerAssetBundle: downloads an asset bundle into the bundle
// cache under its name and version, so a second request for the same version is answered from
// the cache without a transfer. Its raw bytes are not readable.
#pragma once
#include <cstdint>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/Hash128.h"
#include "api/web/DownloadHandler.h"
#include "api/web/RederWebRequest.h"

namespace RederEngine::Networking
{
class DownloadHandlerAssetBundle final : public DownloadHandler
{
    REDER_CLASS(DownloadHandlerAssetBundle, DownloadHandler);

    void ctor(Ref<System::String> url, CachedAssetBundle cachedBundle, uint32_t crc);
    // System.NotSupportedException: the bundle is the handler's only result.
    Ref<System::Array<uint8_t>> GetData() override;
    Ref<System::String> GetText() override;
    Ref<AssetBundle> get_assetBundle();
    static void* CreateCached(Ref<DownloadHandlerAssetBundle> handler, Ref<System::String> url, Ref<System::String> name, Hash128 hash, uint32_t crc);
};

// RederEngine.Networking.RederWebRequestAssetBundle: the request factory of cached bundle downloads.
class RederWebRequestAssetBundle final : public System::Object
{
    REDER_CLASS(RederWebRequestAssetBundle, System::Object);

    // A GET into a new DownloadHandlerAssetBundle, without upload handler.
    static Ref<RederWebRequest> GetAssetBundle(Ref<System::String> url, CachedAssetBundle cachedBundle, uint32_t crc);
};
} // namespace RederEngine::Networking
