// Bundles opened from a file (at an offset), synchronously or on job threads: job 1 opens the
// archive in place; when it must be converted, job 2 reads the data through the converter; then
// the preload manager integrates the operation.
#pragma once
#include <cstdint>
#include "engine/bundles/AssetBundleStreamLoadOperation.h"

class AssetBundleLoadFromFileAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromFileAsyncOperation(MemLabelId label, const core::string& path, uint64_t offset);

    // Schedules job 1.
    void Start();
    // Everything on the calling thread; the bundle or null. Drops the pending-work reference.
    AssetBundle* RunSynchronously();

private:
    static void OpenJob(void* operation);
    static void ConvertJob(void* operation);
    // Opens the archive, converting it when needed; an archive that cannot be opened at all ends
    // with result 4, so the failure is never reported as a finished load.
    void OpenOrConvert();

    core::string m_Path;
    uint64_t m_Offset;
};

// The bundle of a finished load; a pending one is finished here first, on the main thread, by
// running the preload manager until the operation is done.
AssetBundle* WaitForAssetBundle(AssetBundleLoadFromAsyncOperation& operation);
