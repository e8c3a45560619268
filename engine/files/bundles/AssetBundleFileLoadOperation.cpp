#include "engine/files/bundles/AssetBundleFileLoadOperation.h"
#include <thread>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/ManagedStreamFile.h"
#include "engine/files/bundles/AssetBundle.h"
#include "engine/player/scenes/PreloadManager.h"

AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(MemLabelId label, const core::string& path, uint64_t offset)
    : AssetBundleLoadFromStreamAsyncOperation(label), m_Path(path), m_Offset(offset)
{
    SetName(GetLastPathComponent(path));
}

void AssetBundleLoadFromFileAsyncOperation::OpenOrConvert()
{
    int32_t opened = OpenArchiveAtPath(m_Path.c_str(), m_Offset);
    if (opened == kAssetBundleMustConvert)
        ConvertFile(m_Path.c_str(), m_Offset);
    else if (opened == kAssetBundleOpenFailed)
        SetResult(kAssetBundleLoadNotValid);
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
            operation->SetResult(kAssetBundleLoadNotValid);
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

AssetBundleLoadFromManagedStreamAsyncOperation::AssetBundleLoadFromManagedStreamAsyncOperation(MemLabelId label, ManagedStream* stream, uint32_t bufferSize)
    : AssetBundleLoadFromStreamAsyncOperation(label), m_Stream(stream), m_BufferSize(bufferSize)
{
    SetName(core::string("IO.Stream"));
}

AssetBundleLoadFromManagedStreamAsyncOperation::~AssetBundleLoadFromManagedStreamAsyncOperation()
{
    if (m_Stream != nullptr)
        m_Stream->Release();
}

void AssetBundleLoadFromManagedStreamAsyncOperation::Start()
{
    ScheduleJob(&AssetBundleLoadFromManagedStreamAsyncOperation::OpenJob, this);
}

void AssetBundleLoadFromManagedStreamAsyncOperation::OpenJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromManagedStreamAsyncOperation*>(data);
    if (operation->GetResult() != kAssetBundleLoadCancelled)
    {
        FileEntry entry = CreateManagedStreamFileEntry(kMemFile, operation->m_Stream, int32_t(operation->m_BufferSize));
        int32_t opened = operation->OpenArchive(entry, 0, false);
        if (opened == kAssetBundleMustConvert)
        {
            ScheduleJob(&AssetBundleLoadFromManagedStreamAsyncOperation::ConvertJob, operation);
            return;
        }
        if (opened == kAssetBundleOpenFailed)
            operation->SetResult(kAssetBundleLoadNotValid);
    }
    operation->QueueForIntegration();
}

void AssetBundleLoadFromManagedStreamAsyncOperation::ConvertJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromManagedStreamAsyncOperation*>(data);
    if (operation->GetResult() != kAssetBundleLoadCancelled)
    {
        FileEntry entry = CreateManagedStreamFileEntry(kMemFile, operation->m_Stream, int32_t(operation->m_BufferSize));
        FileAccessor file;
        if (file.Open(entry, kFileRead, 0))
        {
            uint64_t size = file.Size();
            if (size == 0)
                operation->SetResult(kAssetBundleLoadReadFailure);
            else
            {
                operation->SetConvertOnThread(false);
                operation->FeedFrom(file, size);
            }
        }
    }
    operation->QueueForIntegration();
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

AssetBundleLoadFromManagedStreamAsyncOperation* AssetBundle::LoadFromStreamAsync(ManagedStream* stream, uint32_t crc, uint32_t bufferSize)
{
    auto* operation = NewAsyncOperation<AssetBundleLoadFromManagedStreamAsyncOperation>(kMemDefault, stream, bufferSize);
    operation->SetExpectedCrc(crc);
    operation->Start();
    return operation;
}
