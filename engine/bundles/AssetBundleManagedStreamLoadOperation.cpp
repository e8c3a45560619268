#include "engine/bundles/AssetBundleManagedStreamLoadOperation.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/ManagedStreamFile.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/player/scenes/AsyncOperation.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ManagedStreamBridge.h"

AssetBundleLoadFromManagedStreamAsyncOperation::AssetBundleLoadFromManagedStreamAsyncOperation(MemLabelId label, System::Object* stream,
                                                                                               uint32_t bufferSize)
    : AssetBundleLoadFromStreamAsyncOperation(label), m_StreamObject(stream), m_BufferSize(bufferSize), m_Domain(GetManagedDomain())
{
    SetName("IO.Stream");
}

AssetBundleLoadFromManagedStreamAsyncOperation::~AssetBundleLoadFromManagedStreamAsyncOperation()
{
    m_Stream.Release();
}

FileEntry AssetBundleLoadFromManagedStreamAsyncOperation::MakeStreamEntry()
{
    ManagedStream* stream = CreateScriptingManagedStream(kMemFile, GetManagedObjectOfHandle(m_Stream), m_Domain);
    return CreateManagedStreamFileEntry(kMemFile, stream, int32_t(m_BufferSize));
}

void AssetBundleLoadFromManagedStreamAsyncOperation::Start()
{
    if (!m_Stream.HasTarget())
        m_Stream.AcquireStrong(m_StreamObject);
    m_StreamObject = nullptr;
    ScheduleJob(&AssetBundleLoadFromManagedStreamAsyncOperation::OpenJob, this);
}

void AssetBundleLoadFromManagedStreamAsyncOperation::OpenJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromManagedStreamAsyncOperation*>(data);
    if (operation->GetResult() != kAssetBundleLoadCancelled)
    {
        // The stream stays open under the archive: it cannot be reopened by path.
        int32_t opened = operation->OpenArchive(operation->MakeStreamEntry(), 0, false);
        if (opened == kAssetBundleMustConvert)
        {
            ScheduleJob(&AssetBundleLoadFromManagedStreamAsyncOperation::ConvertJob, operation);
            return;
        }
        if (opened == kAssetBundleOpenFailed)
            operation->ReportOpenFailure();
    }
    operation->QueueForIntegration();
}

void AssetBundleLoadFromManagedStreamAsyncOperation::ConvertJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromManagedStreamAsyncOperation*>(data);
    if (operation->GetResult() != kAssetBundleLoadCancelled)
    {
        FileEntry entry = operation->MakeStreamEntry();
        FileAccessor file;
        const uint64_t size = file.Open(entry, kFileRead, 0) ? file.Size() : 0;
        if (size == 0)
            operation->SetResult(kAssetBundleLoadReadFailure);
        else
        {
            operation->SetConvertOnThread(false);
            operation->FeedFrom(file, size);
        }
    }
    operation->QueueForIntegration();
}

AssetBundleLoadFromManagedStreamAsyncOperation* AssetBundle::LoadFromStreamAsync(System::Object* stream, uint32_t crc, uint32_t bufferSize)
{
    auto* operation = NewAsyncOperation<AssetBundleLoadFromManagedStreamAsyncOperation>(kMemDefault, stream, bufferSize);
    operation->SetExpectedCrc(crc);
    operation->Start();
    return operation;
}
