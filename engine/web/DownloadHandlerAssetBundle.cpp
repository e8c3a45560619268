#include "engine/web/DownloadHandlerAssetBundle.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleStreamLoadOperation.h"
#include "engine/bundles/CachingManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/web/WebErrors.h"

void* DownloadHandlerAssetBundle::operator new(size_t size)
{
    return NewWithLabel(size, kMemWebRequest, alignof(DownloadHandlerAssetBundle), __FILE__, __LINE__);
}

void DownloadHandlerAssetBundle::operator delete(void* pointer)
{
    DeleteWithLabel(pointer, kMemWebRequest);
}

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const core::string& url, const core::string& bundleName, const Hash128& hash, uint32_t crc)
    : m_Operation(nullptr), m_AssetBundle(0), m_State(kStateCreated)
{
    m_Operation = NewAsyncOperation<AssetBundleLoadFromCacheAsyncOperation>(kMemWebRequest, url);
    m_Operation->SetHash(hash);
    m_Operation->SetBundleName(bundleName);
    m_Operation->SetURL(url);
    m_Operation->SetExpectedCrc(crc);
    m_Operation->SetCacheEntryPath(GetCachedBundleFolderName(url, bundleName, hash));
}

DownloadHandlerAssetBundle::~DownloadHandlerAssetBundle()
{
    ReleaseOperation();
}

void DownloadHandlerAssetBundle::ReleaseOperation()
{
    if (m_Operation == nullptr)
        return;
    // Cancelling also ends the pending work, so the operation and its folder go with it.
    if (m_Operation->GetAssetBundleInstanceID() == 0)
        m_Operation->Cancel();
    m_Operation->ReleasePendingWork();
    m_Operation->Release();
    m_Operation = nullptr;
}

void DownloadHandlerAssetBundle::Fail(const char* format)
{
    core::string text = FormatString(format, m_Operation->GetErrorText().c_str());
    DebugStringToFile(text.c_str(), __FILE__, __LINE__, kError | kDontExtractStacktrace);
    m_State.store(kStateFailed, std::memory_order_release);
}

uint32_t DownloadHandlerAssetBundle::OnReceiveData(const void* bytes, uint32_t count)
{
    int32_t state = GetState();
    if (m_Operation == nullptr || m_AssetBundle != 0 || state == kStateFailed)
    {
        ReleaseOperation();
        return 0;
    }
    if (state != kStateDownloading)
        return count;
    if (!m_Operation->Feed(bytes, count))
    {
        Fail("Error while downloading Asset Bundle: %s");
        return 0;
    }
    AddReceivedBytes(count);
    return count;
}

void DownloadHandlerAssetBundle::OnCompleteContent()
{
    int32_t state = GetState();
    if (m_Operation == nullptr || m_AssetBundle != 0 || state == kStateFailed)
    {
        ReleaseOperation();
        return;
    }
    if (state != kStateDownloading)
        return;
    if (GetReceivedBytes() == 0)
    {
        DebugStringToFile("Asset Bundle download is complete, but no data have been received", __FILE__, __LINE__, kError | kDontExtractStacktrace);
        m_State.store(kStateFailed, std::memory_order_release);
        return;
    }
    if (m_Operation->Finish())
        m_State.store(kStateDataComplete, std::memory_order_release);
    else
        Fail("Error while downloading Asset Bundle: %s");
}

uint64_t DownloadHandlerAssetBundle::GetCapacity()
{
    return m_Operation != nullptr ? m_Operation->GetArchiveSize() : 0;
}

float DownloadHandlerAssetBundle::GetProgress()
{
    if (GetState() == kStateFailed)
        return 1.0f;
    return m_Operation != nullptr ? m_Operation->GetProgress() : 0.0f;
}

int32_t DownloadHandlerAssetBundle::OnStart()
{
    DownloadHandler::OnStart();
    bool cached = m_Operation != nullptr && m_Operation->TryLoadFromCache();
    m_State.store(cached ? kStateDataComplete : kStateDownloading, std::memory_order_release);
    return cached ? 1 : 0;
}

void DownloadHandlerAssetBundle::OnAbort()
{
    DownloadHandler::OnAbort();
    int32_t state = GetState();
    while (state != kStateFailed && state != kStateBundleHandedOut && !m_State.compare_exchange_weak(state, kStateFailed, std::memory_order_acq_rel))
    {
    }
}

bool DownloadHandlerAssetBundle::IsDone()
{
    int32_t state = GetState();
    if (state == kStateFailed || state == kStateDataComplete || state == kStateBundleHandedOut)
        return true;
    return m_Operation != nullptr && m_Operation->IsDone();
}

int32_t DownloadHandlerAssetBundle::OnFinish()
{
    return GetState() == kStateFailed && GetReceivedBytes() == 0 ? kWebErrorReceivedNoData : kWebErrorNone;
}

AssetBundle* DownloadHandlerAssetBundle::GetAssetBundle()
{
    if (GetState() == kStateDataComplete && m_Operation != nullptr)
    {
        m_Operation->FinishSynchronously();
        m_AssetBundle = m_Operation->GetAssetBundleInstanceID();
        if (m_Operation->GetResult() != kAssetBundleLoadSuccess)
            Fail("Error while getting Asset Bundle: %s");
        else
            m_State.store(kStateBundleHandedOut, std::memory_order_release);
    }
    return m_AssetBundle != 0 ? ObjectCast<AssetBundle>(ResolveInstanceID(m_AssetBundle)) : nullptr;
}
