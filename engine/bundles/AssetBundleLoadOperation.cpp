#include "engine/bundles/AssetBundleLoadOperation.h"
#include <atomic>
#include <cstring>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/AssetBundleFileSystem.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/CachingManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/serialize/ClassIDRemapTable.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/SerializedFile.h"

namespace
{
constexpr uint64_t kCrcChunkSize = 32768;
constexpr uint32_t kBundleFileLoadOptions = 256;

Hash128 ToHash128(const uint32_t words[4])
{
    Hash128 hash;
    std::memcpy(hash.bytes, words, sizeof(hash.bytes));
    return hash;
}
} // namespace

const char* GetAssetBundleLoadResultFormat(int32_t result)
{
    switch (result)
    {
    case kAssetBundleLoadSuccess: return "";
    case kAssetBundleLoadCancelled: return "Cancelled loading AssetBundle '%s'.";
    case kAssetBundleLoadInvalidCrc: return "AssetBundle '%s' has invalid crc!";
    case kAssetBundleLoadCacheFailure: return "Failed to initialize cache for the AssetBundle '%s'.";
    case kAssetBundleLoadNotValid: return "The '%s' file is not a valid AssetBundle.";
    case kAssetBundleLoadNoSerializedData: return "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
    case kAssetBundleLoadIncompatible:
        return "The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.";
    case kAssetBundleLoadAlreadyLoaded:
        return "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.";
    case kAssetBundleLoadReadFailure: return "Failed to read data for the AssetBundle '%s'.";
    case kAssetBundleLoadDecompressFailure: return "Failed to decompress data for the AssetBundle '%s'.";
    default: return "The AssetBundle '%s' can't be loaded because of internal error.";
    }
}

core::string MountArchivePrefix(const core::string& firstNodePath)
{
    std::string_view path(firstNodePath.c_str(), firstNodePath.size());
    if (path.starts_with("BuildPlayer-") || path.starts_with("CustomAssetBundle") || path.starts_with("CAB"))
        return StripPathExtension(GetLastPathComponent(firstNodePath)) + "/";
    return core::string();
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(MemLabelId label) : PreloadManagerOperation(label)
{
    Retain();   // the pending work's reference
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    DiscardArchive();
    if (m_DataFolder.empty())
        return;
    if (m_DataFolderIsCached)
    {
        GetCachingManager().ReleaseInUse(m_DataFolder);
        return;
    }
    DeletePathRecursively(m_DataFolder.c_str());
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->ReleaseMemoryFileSystem();
}

bool AssetBundleLoadFromAsyncOperation::IsDone() const
{
    return GetResult() != kAssetBundleLoadSuccess || PreloadManagerOperation::IsDone();
}

void AssetBundleLoadFromAsyncOperation::FinishOnMainThread()
{
    LogFailure(MountAndCreateBundle());
}

void AssetBundleLoadFromAsyncOperation::Cancel()
{
    SetResult(kAssetBundleLoadCancelled);
}

void AssetBundleLoadFromAsyncOperation::SetResult(int32_t result, const char* text)
{
    int32_t expected = kAssetBundleLoadSuccess;
    if (result == kAssetBundleLoadSuccess || !m_Result.compare_exchange_strong(expected, result, std::memory_order_seq_cst))
        return;
    core::string message = text != nullptr ? core::string(text) : FormatString(GetAssetBundleLoadResultFormat(result), m_Name.c_str());
    Mutex::AutoLock lock(m_Mutex);
    m_ErrorText = message;
}

core::string AssetBundleLoadFromAsyncOperation::GetErrorText() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ErrorText;
}

void AssetBundleLoadFromAsyncOperation::LogFailure(bool created)
{
    int32_t result = GetResult();
    if (created || result == kAssetBundleLoadSuccess || result == kAssetBundleLoadCancelled)
        return;
    core::string text = GetErrorText();
    DebugStringToFile(text.c_str(), __FILE__, __LINE__, kError | kDontExtractStacktrace);
}

void AssetBundleLoadFromAsyncOperation::DiscardArchive()
{
    if (m_Archive == nullptr)
        return;
    m_Archive->Release();
    m_Archive = nullptr;
}

int32_t AssetBundleLoadFromAsyncOperation::OpenArchive(const FileEntry& source, uint64_t offset, bool closeWhenUnused)
{
    DiscardArchive();
    m_Archive = ArchiveStorageReader::Create(kMemFile);
    m_ArchiveOpenResult = m_Archive->OpenArchive(source, offset, closeWhenUnused, true);
    if (m_ArchiveOpenResult != kArchiveReadDone)
    {
        DiscardArchive();   // the reader logged why, unless the data ended too soon
        return kAssetBundleOpenFailed;
    }
    if (!m_Archive->IsDirectoryRead() || m_Archive->HasCompressedStreamedBlocks())
    {
        m_Archive->CloseFile();
        DiscardArchive();
        return kAssetBundleMustConvert;
    }
    if (!CheckCrc())
    {
        m_Archive->CloseFile();
        DiscardArchive();
        return kAssetBundleOpenFailed;
    }
    m_Archive->CloseFile();
    return kAssetBundleOpened;
}

void AssetBundleLoadFromAsyncOperation::ReportOpenFailure()
{
    if (m_ArchiveOpenResult == kArchiveReadShort)
        SetResult(kAssetBundleLoadNotValid);
}

int32_t AssetBundleLoadFromAsyncOperation::OpenArchiveAtPath(const char* path, uint64_t offset)
{
    FileEntry entry(path);
    return OpenArchive(entry, offset, true);
}

bool AssetBundleLoadFromAsyncOperation::CheckCrc()
{
    if (m_Archive == nullptr)
        return false;
    if (m_ExpectedCrc == 0)
        return true;
    uint64_t total = 0;
    for (const ArchiveStorageBlock& block : m_Archive->GetBlocks())
        total += block.uncompressedSize;

    dynamic_array<uint8_t> buffer(size_t(kCrcChunkSize), uint8_t(0), kMemTempAlloc);
    uint32_t crc = kCrc32Start;
    uint64_t position = 0;
    while (position < total)
    {
        uint64_t bytesRead = 0;
        uint64_t wanted = total - position < kCrcChunkSize ? total - position : kCrcChunkSize;
        if (!m_Archive->ReadData(position, wanted, buffer.data(), bytesRead) || bytesRead == 0)
            break;
        crc = Crc32Update(crc, buffer.data(), size_t(bytesRead));
        position += bytesRead;
    }
    crc = Crc32Finish(crc);
    if (crc == m_ExpectedCrc)
        return true;
    core::string text = FormatString("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", m_ExpectedCrc, crc, m_Name.c_str());
    SetResult(kAssetBundleLoadInvalidCrc, text.c_str());
    return false;
}

bool AssetBundleLoadFromAsyncOperation::CheckTypeHashes(const core::string& path)
{
    PersistentManager* manager = GetPersistentManager();
    SerializedFile* file = manager != nullptr ? manager->GetSerializedFile(path.c_str()) : nullptr;
    if (file == nullptr || file->HasTypeTrees())
        return true;
    BuildSettings* settings = GetBuildSettings();
    for (const StoredTypeRecord& record : file->GetTypes())
    {
        if (record.type == nullptr || IsRemappedClass(record.type))
            continue;
        bool carriesScript = HasTypeAttribute(GetManagedObjectHostAttributeSet(), record.type);
        Hash128 expected;
        if (settings != nullptr)
            expected = carriesScript ? settings->GetScriptHash(ToHash128(record.scriptID)) : settings->GetRuntimeClassHash(record.type);
        if (expected == ToHash128(record.oldTypeHash))
            continue;
        const char* format = carriesScript ? "The AssetBundle '%s' could not be loaded because it references scripts that are not compatible with the "
                                             "currently loaded ones. Rebuild the AssetBundle to fix this error."
                                           : "The AssetBundle '%s' could not be loaded because it contains run-time classes of incompatible version. "
                                             "Rebuild the AssetBundle to fix this error.";
        SetResult(kAssetBundleLoadIncompatible, FormatString(format, m_Name.c_str()).c_str());
        return false;
    }
    return true;
}

bool AssetBundleLoadFromAsyncOperation::MountAndCreateBundle()
{
    if (GetResult() != kAssetBundleLoadSuccess)
    {
        DiscardArchive();
        return false;
    }
    if (m_Archive == nullptr)
        return false;

    const dynamic_array<ArchiveNode>& nodes = m_Archive->GetNodes();
    core::string prefix = nodes.empty() ? core::string() : MountArchivePrefix(nodes[0].path);
    m_Archive->SetMountPrefix(prefix);
    core::string root = core::string(kAssetBundleRoot) + std::string_view(prefix.c_str(), prefix.size());
    dynamic_array<core::string> files(kMemTempAlloc);
    for (const ArchiveNode& node : nodes)
        if ((node.flags & kArchiveNodeSerializedFile) != 0)
            files.push_back(JoinPathNames(root, node.path));
    if (files.empty())
    {
        SetResult(kAssetBundleLoadNoSerializedData);
        return false;
    }

    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
    {
        SetResult(kAssetBundleLoadIncompatible);
        return false;
    }
    {
        Mutex::AutoLock lock(manager->GetFileLock());
        for (const core::string& path : files)
        {
            if (manager->IsStreamNameLoaded(path.c_str()))
            {
                SetResult(kAssetBundleLoadAlreadyLoaded);
                return false;
            }
        }
        AssetBundleFileSystem& bundles = GetAssetBundleFileSystem();
        bundles.AddArchive(m_Archive);
        auto undo = [&]() {
            for (const core::string& path : files)
                manager->UnloadStream(path.c_str(), true);
            bundles.RemoveArchive(m_Archive);
        };
        for (const core::string& path : files)
        {
            if (!manager->LoadExternalStream(path.c_str(), manager->RemapPath(path.c_str()).c_str(), kBundleFileLoadOptions))
            {
                SetResult(kAssetBundleLoadIncompatible);
                undo();
                return false;
            }
        }
        for (const core::string& path : files)
        {
            if (!CheckTypeHashes(path))
            {
                undo();
                return false;
            }
        }
    }
    return CreateBundleObject(files[0]);
}

bool AssetBundleLoadFromAsyncOperation::CreateBundleObject(const core::string& firstFile)
{
    PersistentManager* manager = GetPersistentManager();
    const TypeRecord* bundleType = TypeOf<AssetBundle>();
    int64_t pathID = manager->GetStoredClass(firstFile.c_str(), 1) == bundleType ? 1 : 2;
    AssetBundle* bundle = nullptr;
    if (manager->GetStoredClass(firstFile.c_str(), pathID) == bundleType)
        bundle = ObjectCast<AssetBundle>(ResolveInstanceID(manager->PathAndLocalIDToInstanceID(firstFile.c_str(), pathID)));
    if (bundle == nullptr)
    {
        bundle = NewObject<AssetBundle>(kMemBaseObject);
        bundle->ResetToDefaults();
        bundle->AwakeAfterLoad(kAwakeAfterCreation);
        bundle->m_RuntimeCompatibility = 0;
    }

    bundle->SetArchiveStorage(m_Archive);
    m_Archive = nullptr;
    bundle->SetDataFolder(m_DataFolder, m_DataFolderIsCached);
    m_DataFolder = core::string();

    if (bundle->m_RuntimeCompatibility == 0)
    {
        core::string text = FormatString("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version of the Reder "
                                         "runtime. Rebuild the AssetBundle to fix this error.",
                                         m_Name.c_str());
        SetResult(kAssetBundleLoadIncompatible, text.c_str());
        bundle->Unload(true);
        return false;
    }
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    m_BundleInstanceID.store(bundle->GetInstanceID(), std::memory_order_seq_cst);
    return true;
}

void AssetBundleLoadFromAsyncOperation::FinishSynchronously()
{
    LogFailure(MountAndCreateBundle());
    SetStatus(kFinished);
    ReleasePendingWork();
}

void AssetBundleLoadFromAsyncOperation::ReleasePendingWork()
{
    if (!m_PendingWorkReleased.exchange(true))
        Release();
}

void AssetBundleLoadFromAsyncOperation::QueueForIntegration()
{
    GetPreloadManager().QueueOperation(this);
    ReleasePendingWork();
}

AssetBundle* AssetBundleLoadFromAsyncOperation::GetAssetBundle() const
{
    int32_t id = GetAssetBundleInstanceID();
    return id == 0 ? nullptr : ObjectCast<AssetBundle>(ResolveInstanceID(id));
}
