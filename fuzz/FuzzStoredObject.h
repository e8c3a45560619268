// One stored object of a fuzz input, read the two ways the engine reads objects: the first byte's
// bit 0 picks the binary form (0) or a type tree (1), bits 1 and 2 which of four trees built at
// older stored versions; the rest of the input is the object's bytes.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

// The class's type tree at each of the four stored versions, built from a fresh object.
template<class T>
void BuildFuzzTypeTrees(TypeTree (&trees)[4], const int16_t (&versions)[4])
{
    T* shape = NewObject<T>();
    for (int i = 0; i < 4; ++i)
    {
        TypeTreeBuildTransfer build(trees[i], 0, shape, sizeof(T));
        shape->BuildTypeTree(build);
        trees[i].GetNode(TypeTreeIterator(&trees[i], 0)).version = versions[i];
    }
    DestroyObject(shape);
}

// A new object read from the input (size > 0).
template<class T>
T* ReadFuzzStoredObject(const uint8_t* data, size_t size, TypeTree (&trees)[4])
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    T* object = NewObject<T>();
    MemoryCacheReader source(bytes);
    if ((data[0] & 1) == 0)
    {
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        object->BinaryRead(transfer);
        transfer.GetReader().End();
    }
    else
    {
        TypeTreeReadTransfer transfer(0, kMemTempAlloc);
        transfer.Setup(trees[(data[0] >> 1) & 3].Root(), &source, 0, bytes.size());
        object->ReadTypeTree(transfer);
        transfer.GetReader().End();
    }
    return object;
}
