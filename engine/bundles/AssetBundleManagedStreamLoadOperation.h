// Bundles read from a script's stream on job threads: job 1 opens the archive in place over the
// stream (kept open while the bundle lives); when it must be converted, job 2 reads the stream from
// its start through the converter; then the preload manager integrates the operation.
#pragma once
#include <cstdint>
#include "engine/bundles/AssetBundleStreamLoadOperation.h"
#include "engine/objects/ManagedObjectHandle.h"

namespace System { class Object; }
struct ManagedDomain;

class AssetBundleLoadFromManagedStreamAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    // bufferSize 0: the stream file's default read size. The stream's reads run in the managed
    // domain current now.
    AssetBundleLoadFromManagedStreamAsyncOperation(MemLabelId label, System::Object* stream, uint32_t bufferSize);
    ~AssetBundleLoadFromManagedStreamAsyncOperation() override;

    // Pins the stream (unless it is pinned already) and schedules job 1; called in the same call
    // as the constructor.
    void Start();

private:
    static void OpenJob(void* operation);
    static void ConvertJob(void* operation);
    // A new entry over the stream; each is opened once.
    FileEntry MakeStreamEntry();

    System::Object* m_StreamObject;   // until Start pins it
    ManagedObjectHandle m_Stream;
    uint32_t m_BufferSize;
    ManagedDomain* m_Domain;
};
