#include "engine/serialize/ObjectBytes.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/Object.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

bool WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    bytes.clear_and_free();
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(&sink);
    object.BinaryWrite(transfer);
    uint64_t position = transfer.GetWriter().GetPosition();
    if (!transfer.GetWriter().Finish() || position != bytes.size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

bool ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(flags, object.GetMemoryLabel());
    transfer.GetReader().Init(&source, 0, bytes.size());
    object.BinaryRead(transfer);
    bool failed = transfer.GetReader().HasFailed();
    if (uint32_t(transfer.GetReader().End()) > uint32_t(bytes.size()))
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return !failed;
}

void CopyObjectData(Object& source, Object& destination)
{
    if (source.GetType() != destination.GetType())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.HasScriptLayout())
    {
        TypeTree sourceTree(kMemTempAlloc);
        TypeTree destinationTree(kMemTempAlloc);
        BuildRunningTypeTree(source, sourceTree, kTransferSerializedCopy);
        BuildRunningTypeTree(destination, destinationTree, kTransferSerializedCopy);
        if (!TypeTreesEqual(sourceTree.Root(), destinationTree.Root()))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, kTransferSerializedCopy);
    ReadObjectFromBytes(destination, bytes, kTransferSerializedCopy);
    destination.CheckConsistency();
    destination.AwakeAfterLoad(kAwakeDefault);
}
