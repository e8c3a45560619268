// The serialized layout of one class: every field in visiting order with its name, type name,
// byte size, version, array-ness and meta flags, as a depth-first array of nodes. Serialized
// files store these trees; the loader compares a stored tree with the running class's to pick
// the binary reader or the converting reader, which walks the stored tree to find fields.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"

// 24 bytes; the same bytes are the stored form of a node.
struct TypeTreeNode
{
    int16_t version;      // the class's serialization version of this field
    uint8_t level;        // depth: the root is 0
    uint8_t typeFlags;    // kTypeTreeArrayNode: the children are "size" and "data"
    int32_t typeName;     // string offset, see kCommonStringOffsetBit
    int32_t name;
    int32_t byteSize;     // -1: variable size
    int32_t index;        // field index in visiting order; -1: none
    uint32_t metaFlags;
};
static_assert(sizeof(TypeTreeNode) == 24, "stored node layout");

inline constexpr uint8_t kTypeTreeArrayNode = 1;
// Set: the low 31 bits are an offset into the common strings block; clear: into the tree's buffer.
inline constexpr uint32_t kCommonStringOffsetBit = 0x80000000u;

class TypeTree;

// A node of a tree; a null tree is the end iterator.
class TypeTreeIterator
{
public:
    TypeTreeIterator() : m_Tree(nullptr), m_Index(0) {}
    TypeTreeIterator(const TypeTree* tree, uint32_t index) : m_Tree(tree), m_Index(index) {}

    bool IsEnd() const { return m_Tree == nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    uint32_t GetIndex() const { return m_Index; }
    inline const TypeTreeNode& GetNode() const;
    inline const char* Name() const;
    inline const char* TypeName() const;
    bool IsArray() const { return (GetNode().typeFlags & kTypeTreeArrayNode) != 0; }

    inline TypeTreeIterator FirstChild() const;
    TypeTreeIterator NextSibling() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator LastSibling() const;
    // The node's offset inside the native object it was built from; -1 when unknown.
    int32_t ByteOffset() const;
    // Names joined by "." walk down the children; each name must match a child's whole name.
    TypeTreeIterator FindChildByPath(const char* path) const;

    friend bool operator==(const TypeTreeIterator& a, const TypeTreeIterator& b) { return a.m_Tree == b.m_Tree && a.m_Index == b.m_Index; }

private:
    const TypeTree* m_Tree;
    uint32_t m_Index;
};

class TypeTree
{
public:
    // One root node.
    explicit TypeTree(MemLabelId label = kMemTypeTree);

    // Back to a single root node, empty buffer and offsets.
    void Reset();
    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    // Appends a child of parent; children are added in visiting order, so the array stays depth-first.
    TypeTreeIterator AddChildNode(TypeTreeIterator parent);
    TypeTreeNode& GetNode(TypeTreeIterator it) { return m_Nodes[it.GetIndex()]; }
    void SetTypeName(TypeTreeIterator it, const char* text) { m_Nodes[it.GetIndex()].typeName = InternString(text); }
    void SetFieldName(TypeTreeIterator it, const char* text) { m_Nodes[it.GetIndex()].name = InternString(text); }
    void SetByteOffset(TypeTreeIterator it, uint32_t offset);
    // A common name gives its block offset with kCommonStringOffsetBit; any other text the offset
    // of its first copy in the buffer, appended when new.
    int32_t InternString(const char* text);
    // The text at a stored offset; "" for an offset outside the block or the buffer.
    const char* GetString(int32_t offset) const
    {
        uint32_t value = uint32_t(offset);
        if (value & kCommonStringOffsetBit)
            return CommonStringAt(value & ~kCommonStringOffsetBit);
        return value < m_StringBuffer.size() ? m_StringBuffer.data() + value : "";
    }

    // A tree read from a file is used only when it is well formed: one root at level 0, every
    // later node one level below some earlier node (a level rises by at most 1), array nodes with
    // exactly their two children, and names inside the common block or the zero-terminated buffer.
    bool IsWellFormed() const;

    dynamic_array<TypeTreeNode>& Nodes() { return m_Nodes; }
    const dynamic_array<TypeTreeNode>& Nodes() const { return m_Nodes; }
    dynamic_array<char>& StringBuffer() { return m_StringBuffer; }
    const dynamic_array<char>& StringBuffer() const { return m_StringBuffer; }
    const dynamic_array<uint32_t>& ByteOffsets() const { return m_ByteOffsets; }

private:
    static const char* CommonStringAt(uint32_t offset);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<uint32_t> m_ByteOffsets;
};

// The walks of every field read stay inline.
const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return m_Tree->Nodes()[m_Index];
}

const char* TypeTreeIterator::Name() const
{
    return m_Tree->GetString(GetNode().name);
}

const char* TypeTreeIterator::TypeName() const
{
    return m_Tree->GetString(GetNode().typeName);
}

TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    if (m_Index + 1 < nodes.size() && nodes[m_Index + 1].level == nodes[m_Index].level + 1)
        return TypeTreeIterator(m_Tree, m_Index + 1);
    return TypeTreeIterator();
}

// Equal when byte size, version, name, type name and kMetaAlign agree and the children are
// pairwise equal, in order and in number. Type flags, index and other meta flags do not count.
bool TypeTreesEqual(TypeTreeIterator a, TypeTreeIterator b);
