// Stored forms for the tests: an object or a plain record through our own writer, and back
// through the binary reader or a stored type tree, as loading does.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Object.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

inline dynamic_array<uint8_t> WriteStoredObject(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(&sink);
    object.BinaryWrite(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

inline void ReadStoredObject(Object& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    object.BinaryRead(transfer);
    transfer.GetReader().End();
}

// A record that stands for an older layout of a class: its type string is the class's name.
template<class Record>
void ReadOlderLayout(Object& object, Record& record)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(&sink);
        record.Transfer(transfer);
        transfer.GetWriter().Finish();
    }
    TypeTree tree;
    {
        TypeTreeBuildTransfer transfer(tree, 0, &record, sizeof(Record));
        transfer.BeginTransfer("Base", Record::GetTypeString(), &record, 0);
        record.Transfer(transfer);
        transfer.EndTransfer();
    }
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    object.ReadTypeTree(transfer);
    transfer.GetReader().End();
}
