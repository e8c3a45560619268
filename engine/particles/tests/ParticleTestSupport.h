// Stored forms of particle values for the tests: binary bytes, and a read through the type tree
// of some (older) layout, as a file written with that layout would be read.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/serialize/testing/BinaryBytes.h"

// Writes stored (a struct with the stored layout) and reads it into value through its type tree.
template<class Stored, class T>
void ReadThroughStoredTree(Stored& stored, T& value)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &stored, sizeof(Stored));
        build.BeginTransfer("Base", Stored::GetTypeString(), &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    transfer.BeginTransfer("Base", T::GetTypeString(), nullptr, false);
    value.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetReader().End();
}

// A value written with its own transfer and read back through its own type tree.
template<class T>
void RoundTripThroughTree(T& written, T& read)
{
    ReadThroughStoredTree(written, read);
}
