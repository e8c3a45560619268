// Reading a value through the type tree of another layout, as the loader does for older data.
#pragma once
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

// stored: written and described with its own Transfer (its SetVersion gives the stored version).
template<class Stored, class Target>
void ReadThroughStoredTree(Stored& stored, Target& target, const char* typeName)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &stored, sizeof(Stored));
        build.BeginTransfer("Base", typeName, &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetWriter().Init(&sink);
        stored.Transfer(write);
        write.GetWriter().Finish();
    }
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer read(0, kMemTempAlloc);
    read.Setup(tree.Root(), &source, 0, bytes.size());
    read.BeginTransfer("Base", typeName, nullptr, false);
    target.Transfer(read);
    read.EndTransfer();
    read.GetReader().End();
}
