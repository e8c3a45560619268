// Bundles read from a script's stream on job threads: job 1 opens the archive in place over the
// stream (kept open while the bundle lives); when it must be converted, job 2 reads the stream from
// its start through the converter; then the preload manager integrates the operation.
#pragma once
#include <cstdint>
#include "engine/bundles/AssetBundleStreamLoadOperation.h"
#include "engine/objects/ManagedObjectHandle.h"

namespace System { class Object; }

class AssetBundleLoadFromManagedStreamAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    // bufferSize 0: the stream file's default read size.
    AssetBundleLoadFromManagedStreamAsyncOperation(MemLabelId label, System::Object* stream, uint32_t bufferSize);
    ~AssetBundleLoadFromManagedStreamAsyncOperation() override;

    // Schedules job 1.
    void Start();

private:
    static void OpenJob(void* operation);
    static void ConvertJob(void* operation);
    // A new entry over the stream; each is opened once.
    FileEntry MakeStreamEntry();

    ManagedObjectHandle m_Stream;
    uint32_t m_BufferSize;
};
