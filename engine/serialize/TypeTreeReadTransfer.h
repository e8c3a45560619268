// Reads an object whose stored layout differs from the running class, or whose bytes are in the
// other byte order. For every field the class asks for, the field is looked up by name in the
// object's stored type tree and its bytes are located by walking the tree: the same type is read
// directly, another type through a registered converter, an absent field keeps its value. Stored
// fields the class no longer has are stepped over; renamed fields are found by their old names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/TransferDeclare.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BlockCacheReader.h"
#include "engine/serialize/PlainElementLayout.h"
#include "engine/serialize/PrimitiveTypeNames.h"
#include "engine/serialize/SwapEndian.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

class FieldRenameRegistry;
class Object;
struct StreamingInfo;
class TypeTreeReadPlan;
class TypeTreeReadTransfer;
struct TypeTreeReadStep;

// Reads the stored value of the current field into a field of another type. True when written.
typedef bool (*StoredValueConverter)(void* destination, TypeTreeReadTransfer& transfer);

// What BeginTransfer found.
enum StoredFieldMatch : int32_t
{
    kStoredFieldConvert = -1,  // another type: the converter (when there is one) reads it
    kStoredFieldAbsent = 0,    // the field keeps its value
    kStoredFieldSameType = 1,  // read through its own fields or as one value
    kStoredFieldPlainBlock = 2 // same type, fixed size, no padding inside or after: one block of bytes
};

class TypeTreeReadTransfer
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsBuildingTypeTree = false;

    // renames: a second rename registry for this read only; may be null.
    TypeTreeReadTransfer(uint32_t flags, MemLabelId label, const FieldRenameRegistry* renames = nullptr);
    TypeTreeReadTransfer(const TypeTreeReadTransfer&) = delete;
    TypeTreeReadTransfer& operator=(const TypeTreeReadTransfer&) = delete;

    // The object's bytes are [dataStart, dataStart + byteSize) of source, laid out as storedRoot says.
    // A plan of the stored tree (may be null) spares the lookups the file's earlier objects made.
    void Setup(TypeTreeIterator storedRoot, CacheReaderBase* source, uint64_t dataStart, uint64_t byteSize, TypeTreeReadPlan* plan = nullptr);
    BlockCacheReader& GetReader() { return m_Reader; }
    uint32_t GetFlags() const { return m_Flags; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    // The names read before from the same file, for objects to share; null: none.
    StoredNameCache* GetNameCache() const { return m_Copy.GetNameCache(); }
    void SetNameCache(StoredNameCache* cache) { m_Copy.SetNameCache(cache); }

    // Finds the stored field for the next field the class asks for and opens it (except when absent).
    StoredFieldMatch BeginTransfer(const char* name, const char* expectedType, StoredValueConverter* converter, bool acceptAnyType);
    void EndTransfer();
    // Opens a stored array node and reads its element count; false (nothing open) when absent.
    bool BeginArrayTransfer(const char* name, const char* expectedType, int32_t& count);
    void EndArrayTransfer();

    void SetVersion(int32_t version) { m_Current->expectedVersion = version; }
    // Renamed fields of the current field are looked up under this class type name from now on
    // (a script's fields are stored inside its host's node). The text must outlive the field.
    void SetExpectedTypeName(const char* typeName)
    {
        if (m_Current != nullptr)
            m_Current->expectedType = typeName;
    }
    bool StoredVersionEquals(int32_t version) const { return m_Current->node.GetNode().version == version; }
    bool StoredVersionAtMost(int32_t version) const { return m_Current->node.GetNode().version <= version; }
    bool StoredVersionIsExpected() const { return m_Current->node.GetNode().version == m_Current->expectedVersion; }
    bool IsVersionSmallerOrEqual(int32_t version) const { return StoredVersionAtMost(version); }

    // The current field's stored value, width bytes, in the machine's byte order.
    void ReadStoredValue(void* destination, size_t width);
    // The current stored field's node and the absolute position of its bytes.
    TypeTreeIterator GetStoredNode() const { return m_Current->node; }
    uint64_t GetStoredPosition() const { return m_Current->position; }
    void ReadDirect(void* destination, size_t size) { m_Reader.Read(destination, size); }

    template<class T>
    void Transfer(T& value, const char* name, uint32_t = 0)
    {
        StoredValueConverter converter = nullptr;
        StoredFieldMatch match;
        if constexpr (std::is_arithmetic_v<T>)
            match = BeginTransfer(name, PrimitiveTypeName<T>(), &converter, false);
        else
            match = BeginTransfer(name, T::GetTypeString(), &converter, false);
        if (match == kStoredFieldAbsent)
            return;
        if (match == kStoredFieldConvert)
        {
            if (converter != nullptr)
                converter(&value, *this);
        }
        else if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t stored;
            ReadStoredValue(&stored, 1);
            value = stored != 0;
        }
        else if constexpr (std::is_arithmetic_v<T>)
            ReadStoredValue(&value, sizeof(T));
        else if (IsStoredLayoutOf(value, name))
            ReadCopy(value);
        else
            value.Transfer(*this);
        EndTransfer();
    }
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t = 0);
    void EndArray();
    void TransferBytes(void* data, size_t size);
    // Inside an array opened by BeginArray the count was already checked against the stored layout.
    size_t RemainingBytes() const;
    // Positions come from the stored tree: nothing to do.
    void Align() {}

    void TransferTypeless(int32_t& size, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessData(size_t size, void* data);
    // The stored "StreamingInfo" field by field; under another type name through its converter.
    void TransferStreamingInfo(StreamingInfo& info, const char* name);

    // Inside an open array: when the stored element is the plain element T exactly (the same
    // nodes, names, types and sizes), the elements are one block of bytes, read in one copy and
    // swapped in one pass. The count was checked against the stored bytes when the array opened.
    template<class T>
    bool CanReadPlainArray(size_t) const
    {
        const PlainElementLayout& layout = GetPlainElementLayout<T>();
        return layout.plain && StoredElementIs(layout);
    }
    template<class T>
    void ReadPlainArray(T* data, size_t count)
    {
        ReadPlainElements(data, count, GetPlainElementLayout<T>());
    }

    // Opens the stored root for the object's class (the first BeginTransfer of a read).
    bool BeginRoot(const Object& object);
    void EndRoot() { EndTransfer(); }
    // With a plan, an object whose stored layout is its class's own, read as the binary reader
    // reads it; false when it is to be read field by field.
    bool ReadRootCopy(Object& object);

    void Fail() { m_Reader.MarkFailed(); }

private:
    struct StackEntry
    {
        TypeTreeIterator node;
        const char* expectedType;
        uint64_t position;        // absolute position of the node's bytes
        int32_t expectedVersion;
        uint64_t searchPosition;  // position of the remembered child
        TypeTreeIterator searchChild;
        bool countChecked;        // an array whose count was checked against the stored bytes
        uint32_t requests;        // fields asked for under the node so far
    };
    struct ArrayRecord
    {
        int32_t nextElement;
        uint64_t cachedPosition;
        int32_t cachedIndex;
    };

    // The position just past the stored field at position.
    uint64_t SkipStoredField(TypeTreeIterator node, uint64_t position);
    // The stored child under the current entry matching the name (or an old name of it); the
    // end iterator when absent. position receives the child's.
    TypeTreeIterator SearchStoredField(const char* name, uint64_t& position);
    // Where the walk to a child starts: the remembered child when the match comes at or after it,
    // else the first child; position receives the start's.
    TypeTreeIterator WalkStart(TypeTreeIterator match, uint64_t& position) const;
    // The position of a child; fixedDistance (may be null) receives the bytes from the walk's
    // start, or -1 when a field on the way varies in size.
    uint64_t PositionOfStoredField(TypeTreeIterator match, int64_t* fixedDistance);
    bool StoredElementIs(const PlainElementLayout& layout) const;
    void ReadPlainElements(void* data, size_t count, const PlainElementLayout& layout);
    int32_t ReadStoredCount(uint64_t position);
    bool IsRenamed(const char* fieldName, const char* storedName) const;
    void Push(TypeTreeIterator node, const char* expectedType, uint64_t position);

    // Whether the field just begun is stored exactly as the running class lays it out; found
    // once per step of the plan. The copy needs the machine's byte order.
    template<class T>
    bool IsStoredLayoutOf(T& value, const char* name)
    {
        if (m_Step == nullptr || (m_Flags & kTransferSwapEndian) != 0)
            return false;
        if (KnownStoredLayout() < 0)
        {
            TypeTree running(kMemTempAlloc);
            TypeTreeBuildTransfer build(running, m_Flags | kTransferLayoutCheck, nullptr, 0);
            build.Transfer(value, name);
            RecordStoredLayout(running);
        }
        return KnownStoredLayout() == 1;
    }
    int8_t KnownStoredLayout() const;
    void RecordStoredLayout(const TypeTree& running);
    // The binary reader's pass over the current field's bytes, with this transfer's cursor.
    template<class T>
    void ReadCopy(T& value)
    {
        m_Reader.SetPosition(m_Current->position);
        m_Copy.GetReader().Swap(m_Reader);
        value.Transfer(m_Copy);
        m_Copy.GetReader().Swap(m_Reader);
    }

    // Typical depths fit the inline storage, so a read allocates nothing for its stacks; deeper
    // ones move to the heap.
    static constexpr size_t kInlineDepth = 32;

    uint32_t m_Flags;
    MemLabelId m_Label;
    BlockCacheReader m_Reader;
    uint64_t m_DataStart;
    TypeTreeIterator m_StoredRoot;
    StackEntry* m_Current;
    ArrayRecord* m_CurrentArray;
    dynamic_array<StackEntry> m_Stack;
    dynamic_array<ArrayRecord> m_ArrayStack;
    // Raw room: entries are made as they are pushed, so a transfer made per object costs no
    // construction of unused ones.
    alignas(StackEntry) unsigned char m_InlineStack[kInlineDepth * sizeof(StackEntry)];
    alignas(ArrayRecord) unsigned char m_InlineArrayStack[kInlineDepth * sizeof(ArrayRecord)];
    uint8_t m_LastFieldRead;
    const FieldRenameRegistry* m_Renames;
    TypeTreeReadPlan* m_Plan;
    // The plan's step of the field begun last; null without one.
    TypeTreeReadStep* m_Step;
    BinaryReadTransfer m_Copy;
    uint64_t m_TypelessPosition;
};
