#include "api/web/DownloadHandlerAssetBundle.h"

#include <bit>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/web/bindings/WebRequestABI.h"

namespace RederEngine::Networking
{
static_assert(sizeof(Hash128) == sizeof(icall::Hash128ABI));

void DownloadHandlerAssetBundle::ctor(Ref<System::String> url, CachedAssetBundle cachedBundle, uint32_t crc)
{
    m_Ptr = CreateCached(this, url, cachedBundle.m_Name, cachedBundle.m_Hash, crc);
}

void* DownloadHandlerAssetBundle::CreateCached(Ref<DownloadHandlerAssetBundle> handler, Ref<System::String> url, Ref<System::String> name, Hash128 hash,
                                               uint32_t crc)
{
    const icall::Hash128ABI version = std::bit_cast<icall::Hash128ABI>(hash);
    return InternalCall<icall::DownloadHandlerAssetBundle_CreateCached_Injected>()(handler.Get(), {url.Get()}, {name.Get()}, &version, crc);
}

Ref<System::Array<uint8_t>> DownloadHandlerAssetBundle::GetData()
{
    ThrowNew<System::NotSupportedException>(Str("Raw data access is not supported for asset bundles"));
}

Ref<System::String> DownloadHandlerAssetBundle::GetText()
{
    ThrowNew<System::NotSupportedException>(Str("String access is not supported for asset bundles"));
}

Ref<AssetBundle> DownloadHandlerAssetBundle::get_assetBundle()
{
    return static_cast<AssetBundle*>(InternalCall<icall::DownloadHandlerAssetBundle_get_assetBundle>()(this));
}

Ref<RederWebRequest> RederWebRequestAssetBundle::GetAssetBundle(Ref<System::String> url, CachedAssetBundle cachedBundle, uint32_t crc)
{
    return New<RederWebRequest>(url, Str("GET"), New<DownloadHandlerAssetBundle>(url, cachedBundle, crc), Ref<UploadHandler>());
}

REDER_CLASS_BEGIN(DownloadHandlerAssetBundle, "RederEngine.Networking", "DownloadHandlerAssetBundle")
    REDER_CONSTRUCTOR(void(Ref<System::String>, CachedAssetBundle, uint32_t));
    REDER_METHOD(GetData);
    REDER_METHOD(GetText);
    REDER_METHOD(get_assetBundle);
    REDER_METHOD(CreateCached);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandlerAssetBundle_CreateCached_Injected);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandlerAssetBundle_get_assetBundle);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederWebRequestAssetBundle, "RederEngine.Networking", "RederWebRequestAssetBundle")
    REDER_METHOD(GetAssetBundle);
REDER_CLASS_END()
} // namespace RederEngine::Networking
