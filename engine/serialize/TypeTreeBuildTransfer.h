// Turns a class's Transfer function into the nodes of its type tree: each field becomes a node
// with its name, type name and byte size; a record's size is the sum of its fields' sizes, or -1
// when any of them varies. Values are not read or written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "engine/objects/TransferDeclare.h"
#include "engine/serialize/PrimitiveTypeNames.h"
#include "engine/serialize/TypeTree.h"

class Object;
struct StreamingInfo;

class TypeTreeBuildTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsBuildingTypeTree = true;

    // nativeObject and its size give the nodes their byte offsets; managedInstance and its size
    // do the same, with bit 31 set, for the fields of a script-hosting object's managed part.
    TypeTreeBuildTransfer(TypeTree& tree, uint32_t flags, const void* nativeObject, size_t nativeSize,
                          const void* managedInstance = nullptr, size_t managedSize = 0);
    TypeTreeBuildTransfer(const TypeTreeBuildTransfer&) = delete;
    TypeTreeBuildTransfer& operator=(const TypeTreeBuildTransfer&) = delete;

    uint32_t GetFlags() const { return m_Flags; }
    TypeTree& GetTree() { return m_Tree; }

    // Opens a node: the root when none is open, else a child of the current node that inherits
    // its meta flags. address: the field, for its byte offset; may be null.
    void BeginTransfer(const char* name, const char* typeName, const void* address, uint32_t metaFlags);
    void EndTransfer();
    void EndVariableSizeTransfer();
    void SetByteSize(int32_t size) { m_Tree.GetNode(m_Current).byteSize = size; }
    void SetVersion(int32_t version) { m_Tree.GetNode(m_Current).version = int16_t(version); }
    bool IsVersionSmallerOrEqual(int32_t) const { return false; }
    // Marks the current node's last child as padded (after an EndArray: the array's "Array" node).
    void Align();
    // An array node with its "size" child; the caller adds the element as "data" and closes the
    // array with EndVariableSizeTransfer.
    void BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress, uint32_t metaFlags);

    template<class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            BeginTransfer(name, PrimitiveTypeName<T>(), &value, metaFlags);
            SetByteSize(int32_t(sizeof(T)));
        }
        else
        {
            BeginTransfer(name, T::GetTypeString(), &value, metaFlags);
            value.Transfer(*this);
        }
        EndTransfer();
    }
    // A field of typeName holding an "Array" node (a "vector" or a "string").
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags = 0);
    void EndArray();
    void TransferBytes(void*, size_t);
    size_t RemainingBytes() const { return SIZE_MAX; }

    void TransferTypeless(int32_t& size, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessData(size_t, const void*) {}
    // "StreamingInfo": "offset" and "size" ("unsigned int"), then "path" as an aligned string.
    void TransferStreamingInfo(StreamingInfo& info, const char* name);

    // The root node of an object: named "Base", typed by the object's class name.
    void BeginRoot(const Object& object);
    void EndRoot() { EndTransfer(); }
    // No node was opened yet.
    bool IsUntouched() const { return m_NextIndex == 0; }

private:
    TypeTree& m_Tree;
    uint32_t m_Flags;
    TypeTreeIterator m_Current;
    const uint8_t* m_NativeObject;
    size_t m_NativeSize;
    const uint8_t* m_ManagedInstance;
    size_t m_ManagedSize;
    int32_t m_NextIndex;
    // The field node closed last by EndArray, so that an Align right after pads the array's data.
    int64_t m_ClosedArrayField;
};

// Builds the tree of the object's running class (its Transfer through BuildTypeTree).
void BuildRunningTypeTree(Object& object, TypeTree& tree, uint32_t flags);
