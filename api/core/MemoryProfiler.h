// RederEngine.Profiling.Memory.Experimental.MemoryProfiler: answers the engine when it takes a
// memory snapshot. "PrepareMetadata" packs the user's metadata into the block stored with the
// snapshot; "FinalizeSnapshot" tells the registered callback that the snapshot is written.
#pragma once
#include <cstdint>
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine::Profiling::Memory::Experimental
{
class SnapshotMetadata final : public System::Object
{
    REDER_CLASS(SnapshotMetadata, System::Object);
    Ref<System::String> m_Content;
    Ref<System::String> m_Platform;
    Ref<Texture2D> m_Screenshot;
};

class MemoryProfiler final : public System::Object
{
    REDER_CLASS(MemoryProfiler, System::Object);

    class SnapshotFinishedCallback final : public DelegateOf<SnapshotFinishedCallback, void(Ref<System::String>, bool)>
    {
        REDER_CLASS(SnapshotFinishedCallback, System::MulticastDelegate);
    };
    class CreateMetadataCallback final : public DelegateOf<CreateMetadataCallback, void(Ref<SnapshotMetadata>)>
    {
        REDER_CLASS(CreateMetadataCallback, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<SnapshotFinishedCallback> s_SnapshotFinished;
        Ref<CreateMetadataCallback> s_CreateMetadata;
    };

    // Empty without a metadata callback. Otherwise, little-endian: content length and UTF-16
    // units, platform length and units, then either the screenshot's raw data length, data, width,
    // height and format, or a single 0.
    static Ref<System::Array<uint8_t>> PrepareMetadata();
    // Fires the finished callback once per registration.
    static void FinalizeSnapshot(Ref<System::String> path, bool result);
    static int32_t WriteIntToByteArray(Ref<System::Array<uint8_t>> array, int32_t offset, int32_t value);
    // NullReferenceException for a null text.
    static int32_t WriteStringToByteArray(Ref<System::Array<uint8_t>> array, int32_t offset, Ref<System::String> value);
    // Nothing takes snapshots from scripts here; kept as the engine's class declares it.
    static void StartedCaptureSnapshot() {}
};
} // namespace RederEngine::Profiling::Memory::Experimental
