// A value's binary stored form as bytes, and back: the round trip tests of stored formats share.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"

template<class T>
dynamic_array<uint8_t> WriteBinaryBytes(T& value)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(&sink);
    value.Transfer(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

// False when the read ran out of bytes.
template<class T>
bool ReadBinaryBytes(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    value.Transfer(transfer);
    bool failed = transfer.GetReader().HasFailed();
    transfer.GetReader().End();
    return !failed;
}
