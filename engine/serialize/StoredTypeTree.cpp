#include "engine/serialize/StoredTypeTree.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/serialize/MetadataReader.h"
#include "engine/serialize/TypeTree.h"

namespace
{
bool UsesBlobForm(uint32_t version)
{
    return version == 10 || version >= 12;
}

bool ReadBlobTypeTree(TypeTree& tree, MetadataReader& reader)
{
    uint32_t nodeCount = 0;
    uint32_t stringSize = 0;
    if (!reader.Read(nodeCount) || !reader.Read(stringSize))
        return false;
    if (nodeCount == 0 || uint64_t(nodeCount) * sizeof(TypeTreeNode) + stringSize > reader.Remaining())
        return false;
    dynamic_array<TypeTreeNode>& nodes = tree.Nodes();
    nodes.resize_uninitialized(nodeCount);
    reader.ReadBytes(nodes.data(), size_t(nodeCount) * sizeof(TypeTreeNode));
    if (reader.IsSwapped())
    {
        for (TypeTreeNode& node : nodes)
        {
            SwapEndianBytes(node.version);
            SwapEndianBytes(node.typeName);
            SwapEndianBytes(node.name);
            SwapEndianBytes(node.byteSize);
            SwapEndianBytes(node.index);
            SwapEndianBytes(node.metaFlags);
        }
    }
    dynamic_array<char>& strings = tree.StringBuffer();
    strings.resize_uninitialized(stringSize);
    reader.ReadBytes(strings.data(), stringSize);
    return true;
}

// The least bytes one recursive-form node takes.
size_t MinimumLegacyNodeSize(uint32_t version)
{
    size_t size = 2 + 4 + 4 + 4 + 4; // two empty names, byte size, array flag, version, child count
    if (version == 2)
        size += 4;
    if (version != 3)
        size += 8; // index, meta flags
    return size;
}

bool ReadLegacyNode(TypeTree& tree, TypeTreeIterator node, MetadataReader& reader, uint32_t version, uint32_t depth)
{
    if (depth > kMaxStoredTypeTreeDepth)
    {
        ErrorString("Fatal error while reading file. Header is invalid!");
        return false;
    }
    const char* typeName = nullptr;
    const char* name = nullptr;
    int32_t byteSize = 0;
    int32_t index = -1;
    int32_t isArray = 0;
    int32_t nodeVersion = 1;
    uint32_t metaFlags = 0;
    int32_t childCount = 0;
    if (!reader.ReadString(typeName) || !reader.ReadString(name) || !reader.Read(byteSize))
        return false;
    if (version == 2 && !reader.Skip(4))
        return false;
    if (version != 3 && !reader.Read(index))
        return false;
    if (!reader.Read(isArray) || !reader.Read(nodeVersion))
        return false;
    if (version != 3 && !reader.Read(metaFlags))
        return false;
    if (!reader.Read(childCount))
        return false;
    if (uint32_t(childCount) > kMaxStoredTypeTreeChildren)
    {
        ErrorString("Fatal error while reading file. Header is invalid!");
        return false;
    }
    if (uint64_t(childCount) * MinimumLegacyNodeSize(version) > reader.Remaining())
        return false;

    if (std::strcmp(typeName, "SInt32") == 0)
        typeName = "int";
    else if (std::strcmp(typeName, "UInt32") == 0)
        typeName = "unsigned int";
    tree.SetTypeName(node, typeName);
    tree.SetFieldName(node, name);
    TypeTreeNode& stored = tree.GetNode(node);
    stored.byteSize = byteSize;
    stored.index = index;
    stored.typeFlags = uint8_t(isArray);
    stored.version = int16_t(nodeVersion);
    stored.metaFlags = metaFlags;
    for (int32_t i = 0; i < childCount; ++i)
    {
        if (!ReadLegacyNode(tree, tree.AddChildNode(node), reader, version, depth + 1))
            return false;
    }
    return true;
}
} // namespace

bool ReadTypeTree(TypeTree& tree, MetadataReader& reader, uint32_t version)
{
    tree.Reset();
    bool read = UsesBlobForm(version) ? ReadBlobTypeTree(tree, reader) : ReadLegacyNode(tree, tree.Root(), reader, version, 0);
    return read && tree.IsWellFormed();
}
