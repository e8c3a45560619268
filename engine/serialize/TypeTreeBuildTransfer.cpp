#include "engine/serialize/TypeTreeBuildTransfer.h"
#include <cstring>
#include "engine/objects/Object.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/StreamingInfo.h"

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& tree, uint32_t flags, const void* nativeObject, size_t nativeSize,
                                             const void* managedInstance, size_t managedSize)
    : m_Tree(tree), m_Flags(flags), m_Current(), m_NativeObject(static_cast<const uint8_t*>(nativeObject)), m_NativeSize(nativeSize),
      m_ManagedInstance(static_cast<const uint8_t*>(managedInstance)), m_ManagedSize(managedSize), m_NextIndex(0), m_ClosedArrayField(-1)
{
}

void TypeTreeBuildTransfer::BeginTransfer(const char* name, const char* typeName, const void* address, uint32_t metaFlags)
{
    m_ClosedArrayField = -1;
    TypeTreeIterator node;
    if (m_Current.IsEnd())
    {
        node = m_Tree.Root();
        m_Tree.GetNode(node).metaFlags = metaFlags;
    }
    else
    {
        // Flags given to a field hold for everything inside it, except the padding marks, which
        // belong to the one node they were given to.
        uint32_t inherited = m_Tree.GetNode(m_Current).metaFlags & ~(kMetaAlign | kMetaAnyChildAligned);
        node = m_Tree.AddChildNode(m_Current);
        m_Tree.GetNode(node).metaFlags = metaFlags | inherited;
    }
    m_Tree.SetTypeName(node, typeName);
    m_Tree.SetFieldName(node, name);
    TypeTreeNode& stored = m_Tree.GetNode(node);
    stored.byteSize = 0;
    if ((stored.metaFlags & kMetaNoFieldIndex) && (m_Flags & kTransferNoMarkedFieldIndex))
        stored.index = -1;
    else
        stored.index = m_NextIndex++;

    if (address != nullptr && m_NativeObject != nullptr)
    {
        const uint8_t* field = static_cast<const uint8_t*>(address);
        uint32_t native = uint32_t(uintptr_t(field) - uintptr_t(m_NativeObject));
        uint32_t managed = uint32_t(uintptr_t(field) - uintptr_t(m_ManagedInstance));
        if (native < m_NativeSize)
            m_Tree.SetByteOffset(node, native);
        else if (m_ManagedInstance != nullptr && managed < m_ManagedSize)
            m_Tree.SetByteOffset(node, managed | 0x80000000u);
    }
    m_Current = node;
}

void TypeTreeBuildTransfer::EndTransfer()
{
    TypeTreeIterator closed = m_Current;
    m_Current = closed.Parent();
    if (m_Current.IsEnd())
        return;
    const TypeTreeNode& child = m_Tree.GetNode(closed);
    TypeTreeNode& parent = m_Tree.GetNode(m_Current);
    if (child.byteSize == -1 || parent.byteSize == -1)
        parent.byteSize = -1;
    else
        parent.byteSize += child.byteSize;
    // A padded field makes its record more than a plain block of bytes.
    if (child.metaFlags & (kMetaAlign | kMetaAnyChildAligned))
        parent.metaFlags |= kMetaAnyChildAligned;
}

void TypeTreeBuildTransfer::EndVariableSizeTransfer()
{
    SetByteSize(-1);
    EndTransfer();
}

void TypeTreeBuildTransfer::Align()
{
    if (m_Current.IsEnd())
        return;
    TypeTreeIterator child = m_Current.FirstChild();
    if (child.IsEnd())
        return;
    child = child.LastSibling();
    if (int64_t(child.GetIndex()) == m_ClosedArrayField)
    {
        m_Tree.GetNode(child).metaFlags |= kMetaAnyChildAligned;
        child = child.FirstChild();
    }
    m_Tree.GetNode(child).metaFlags |= kMetaAlign;
    m_Tree.GetNode(m_Current).metaFlags |= kMetaAnyChildAligned;
    m_ClosedArrayField = -1;
}

void TypeTreeBuildTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress, uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.GetNode(m_Current).typeFlags = kTypeTreeArrayNode;
    BeginTransfer("size", "int", countAddress, 0);
    SetByteSize(4);
    EndTransfer();
}

bool TypeTreeBuildTransfer::BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    BeginArrayTransfer("Array", "Array", &count, std::strcmp(typeName, "string") == 0 ? uint32_t(kMetaStringArray) : 0u);
    return true;
}

void TypeTreeBuildTransfer::EndArray()
{
    EndVariableSizeTransfer();
    TypeTreeIterator field = m_Current;
    EndTransfer();
    m_ClosedArrayField = field.GetIndex();
}

void TypeTreeBuildTransfer::TransferBytes(void*, size_t)
{
    BeginTransfer("data", "char", nullptr, 0);
    SetByteSize(1);
    EndTransfer();
}

void TypeTreeBuildTransfer::TransferTypeless(int32_t& size, const char* name, uint32_t metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", &size, metaFlags);
    BeginTransfer("data", "UInt8", nullptr, metaFlags);
    SetByteSize(1);
    EndTransfer();
    EndVariableSizeTransfer();
    Align();
}

void TypeTreeBuildTransfer::TransferStreamingInfo(StreamingInfo& info, const char* name)
{
    BeginTransfer(name, StreamingInfo::GetTypeString(), &info, 0);
    Transfer(info.offset, "offset");
    Transfer(info.size, "size");
    TransferString(*this, info.path, "path");
    EndTransfer();
}

void TypeTreeBuildTransfer::BeginRoot(const Object& object)
{
    BeginTransfer("Base", object.GetType()->className, &object, 0);
}

void BuildRunningTypeTree(Object& object, TypeTree& tree, uint32_t flags)
{
    tree.Reset();
    // A script host's managed fields get their offsets in its instance (bit 31 set).
    const void* instance = nullptr;
    size_t instanceSize = 0;
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    if (bridge != nullptr && HasTypeAttribute(GetManagedObjectHostAttributeSet(), object.GetType()))
        bridge->GetScriptInstance(object, instance, instanceSize);
    TypeTreeBuildTransfer transfer(tree, flags, &object, size_t(object.GetType()->size), instance, instanceSize);
    object.BuildTypeTree(transfer);
    // A class without fields of its own never opens its root; its record is the root alone,
    // named like any other and zero bytes long, so that readers can tell it from a broken tree.
    if (transfer.IsUntouched())
    {
        transfer.BeginRoot(object);
        transfer.EndRoot();
    }
}
