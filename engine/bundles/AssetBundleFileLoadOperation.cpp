#include "engine/bundles/AssetBundleFileLoadOperation.h"
#include <thread>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/player/scenes/PreloadManager.h"

AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(MemLabelId label, const core::string& path, uint64_t offset)
    : AssetBundleLoadFromStreamAsyncOperation(label), m_Path(path), m_Offset(offset)
{
    SetName(GetLastPathComponent(path));
}

void AssetBundleLoadFromFileAsyncOperation::OpenOrConvert()
{
    // A file that cannot be read again for the conversion sets no result: the load ends without
    // a bundle.
    const int32_t opened = OpenArchiveAtPath(m_Path.c_str(), m_Offset);
    if (opened == kAssetBundleMustConvert)
        ConvertFile(m_Path.c_str(), m_Offset);
    else if (opened == kAssetBundleOpenFailed)
        ReportOpenFailure();
}

void AssetBundleLoadFromFileAsyncOperation::Start()
{
    ScheduleJob(&AssetBundleLoadFromFileAsyncOperation::OpenJob, this);
}

void AssetBundleLoadFromFileAsyncOperation::OpenJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromFileAsyncOperation*>(data);
    if (operation->GetResult() != kAssetBundleLoadCancelled)
    {
        int32_t opened = operation->OpenArchiveAtPath(operation->m_Path.c_str(), operation->m_Offset);
        if (opened == kAssetBundleMustConvert)
        {
            ScheduleJob(&AssetBundleLoadFromFileAsyncOperation::ConvertJob, operation);
            return;
        }
        if (opened == kAssetBundleOpenFailed)
            operation->ReportOpenFailure();
    }
    operation->QueueForIntegration();
}

void AssetBundleLoadFromFileAsyncOperation::ConvertJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromFileAsyncOperation*>(data);
    if (operation->GetResult() != kAssetBundleLoadCancelled)
        operation->ConvertFile(operation->m_Path.c_str(), operation->m_Offset);
    operation->QueueForIntegration();
}

AssetBundle* AssetBundleLoadFromFileAsyncOperation::RunSynchronously()
{
    OpenOrConvert();
    FinishSynchronously();
    return GetAssetBundle();
}

AssetBundle* WaitForAssetBundle(AssetBundleLoadFromAsyncOperation& operation)
{
    PreloadManager& preload = GetPreloadManager();
    while (!operation.IsDone())
    {
        preload.UpdatePreloading();
        if (!operation.PreloadManagerOperation::IsDone())
            std::this_thread::yield();
    }
    return operation.GetAssetBundle();
}

AssetBundleLoadFromFileAsyncOperation* AssetBundle::LoadFromFileAsync(const char* path, uint32_t crc, uint64_t offset)
{
    auto* operation = NewAsyncOperation<AssetBundleLoadFromFileAsyncOperation>(kMemDefault, core::string(path), offset);
    operation->SetExpectedCrc(crc);
    operation->Start();
    return operation;
}

AssetBundle* AssetBundle::LoadFromFile(const char* path, uint32_t crc, uint64_t offset)
{
    auto* operation = NewAsyncOperation<AssetBundleLoadFromFileAsyncOperation>(kMemTempAlloc, core::string(path), offset);
    operation->SetExpectedCrc(crc);
    AssetBundle* bundle = operation->RunSynchronously();
    operation->Release();
    return bundle;
}
