#include "engine/serialize/TypeTree.h"
#include <cstring>
#include "engine/core/string/CommonStrings.h"
#include "engine/objects/TransferDeclare.h"

namespace
{
TypeTreeNode MakeNode(uint8_t level)
{
    TypeTreeNode node;
    node.version = 1;
    node.level = level;
    node.typeFlags = 0;
    node.typeName = 0;
    node.name = 0;
    node.byteSize = -1;
    node.index = -1;
    node.metaFlags = 0;
    return node;
}

bool IsStringOffsetValid(int32_t offset, size_t bufferSize)
{
    uint32_t value = uint32_t(offset);
    if (value & kCommonStringOffsetBit)
        return (value & ~kCommonStringOffsetBit) < kCommonStringsBlockSize;
    return value < bufferSize;
}
} // namespace

TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    uint8_t level = nodes[m_Index].level;
    for (size_t i = m_Index + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].level == level)
            return TypeTreeIterator(m_Tree, uint32_t(i));
        if (nodes[i].level < level)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    uint8_t level = nodes[m_Index].level;
    for (uint32_t i = m_Index; i-- > 0;)
    {
        if (nodes[i].level + 1 == level)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::LastSibling() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = NextSibling(); !next.IsEnd(); next = next.NextSibling())
        last = next;
    return last;
}

int32_t TypeTreeIterator::ByteOffset() const
{
    const dynamic_array<uint32_t>& offsets = m_Tree->ByteOffsets();
    return m_Index < offsets.size() ? int32_t(offsets[m_Index]) : -1;
}

TypeTreeIterator TypeTreeIterator::FindChildByPath(const char* path) const
{
    TypeTreeIterator node = *this;
    while (!node.IsEnd())
    {
        const char* dot = std::strchr(path, '.');
        size_t length = dot != nullptr ? size_t(dot - path) : std::strlen(path);
        TypeTreeIterator child = node.FirstChild();
        while (!child.IsEnd())
        {
            const char* name = child.Name();
            if (std::strncmp(name, path, length) == 0 && name[length] == '\0')
                break;
            child = child.NextSibling();
        }
        if (dot == nullptr || child.IsEnd())
            return child;
        node = child;
        path = dot + 1;
    }
    return node;
}

TypeTree::TypeTree(MemLabelId label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    m_Nodes.push_back(MakeNode(0));
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_Nodes.push_back(MakeNode(0));
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
}

TypeTreeIterator TypeTree::AddChildNode(TypeTreeIterator parent)
{
    m_Nodes.push_back(MakeNode(uint8_t(m_Nodes[parent.GetIndex()].level + 1)));
    return TypeTreeIterator(this, uint32_t(m_Nodes.size() - 1));
}

void TypeTree::SetByteOffset(TypeTreeIterator it, uint32_t offset)
{
    if (m_ByteOffsets.size() <= it.GetIndex())
        m_ByteOffsets.resize_initialized(it.GetIndex() + 1, 0xFFFFFFFFu);
    m_ByteOffsets[it.GetIndex()] = offset;
}

int32_t TypeTree::InternString(const char* text)
{
    // The empty text is not one of the stored common names.
    const char* common = text[0] != '\0' ? FindCommonString(GetCommonStringTable(), text) : nullptr;
    if (common != nullptr)
        return int32_t(uint32_t(common - GetCommonStringsBlock()) | kCommonStringOffsetBit);
    // The first entry that holds the text: the text with its terminator, found where an entry starts.
    const size_t length = std::strlen(text);
    const char* buffer = m_StringBuffer.data();
    const size_t size = m_StringBuffer.size();
    for (size_t from = 0; from < size;)
    {
        const void* found = memmem(buffer + from, size - from, text, length + 1);
        if (found == nullptr)
            break;
        const size_t at = size_t(static_cast<const char*>(found) - buffer);
        if (at == 0 || buffer[at - 1] == '\0')
            return int32_t(at);
        from = at + 1;
    }
    int32_t offset = int32_t(m_StringBuffer.size());
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    return offset;
}

const char* TypeTree::CommonStringAt(uint32_t offset)
{
    return offset < kCommonStringsBlockSize ? GetCommonStringsBlock() + offset : "";
}

bool TypeTree::IsWellFormed() const
{
    if (m_Nodes.empty() || m_Nodes[0].level != 0)
        return false;
    if (!m_StringBuffer.empty() && m_StringBuffer.back() != '\0')
        return false;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const TypeTreeNode& node = m_Nodes[i];
        if (i > 0 && (node.level == 0 || node.level > m_Nodes[i - 1].level + 1))
            return false;
        if (node.byteSize < -1)
            return false;
        if (!IsStringOffsetValid(node.name, m_StringBuffer.size()) || !IsStringOffsetValid(node.typeName, m_StringBuffer.size()))
            return false;
    }
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if ((m_Nodes[i].typeFlags & kTypeTreeArrayNode) == 0)
            continue;
        int children = 0;
        for (size_t j = i + 1; j < m_Nodes.size() && m_Nodes[j].level > m_Nodes[i].level; ++j)
            children += m_Nodes[j].level == m_Nodes[i].level + 1;
        if (children != 2)
            return false;
    }
    return true;
}

// Both subtrees node by node in their depth-first order: the same shape is the same sequence of
// levels below each root, so one pass does what a walk of the children would (whose sibling steps
// skip every subtree again).
bool TypeTreesEqual(TypeTreeIterator a, TypeTreeIterator b)
{
    const TypeTree& treeA = *a.GetTree();
    const TypeTree& treeB = *b.GetTree();
    const dynamic_array<TypeTreeNode>& nodesA = treeA.Nodes();
    const dynamic_array<TypeTreeNode>& nodesB = treeB.Nodes();
    const int baseA = nodesA[a.GetIndex()].level;
    const int baseB = nodesB[b.GetIndex()].level;
    for (size_t i = a.GetIndex(), j = b.GetIndex();; ++i, ++j)
    {
        const bool endA = i >= nodesA.size() || (i > a.GetIndex() && nodesA[i].level <= baseA);
        const bool endB = j >= nodesB.size() || (j > b.GetIndex() && nodesB[j].level <= baseB);
        if (endA || endB)
            return endA && endB;
        const TypeTreeNode& x = nodesA[i];
        const TypeTreeNode& y = nodesB[j];
        if (x.level - baseA != y.level - baseB || x.byteSize != y.byteSize || x.version != y.version || ((x.metaFlags ^ y.metaFlags) & kMetaAlign) != 0)
            return false;
        if (std::strcmp(treeA.GetString(x.name), treeB.GetString(y.name)) != 0 || std::strcmp(treeA.GetString(x.typeName), treeB.GetString(y.typeName)) != 0)
            return false;
    }
}
