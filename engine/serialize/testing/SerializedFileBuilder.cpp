#include "engine/serialize/testing/SerializedFileBuilder.h"
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/objects/Object.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/SerializedFile.h"
#include "engine/serialize/SwapEndian.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

// Metadata bytes in the file's byte order.
class MetadataWriter
{
public:
    explicit MetadataWriter(bool swapped) : m_Swapped(swapped), m_Bytes(kMemTempAlloc) {}

    template<class T>
    void Write(T value)
    {
        if (m_Swapped)
            SwapEndianBytes(value);
        WriteBytes(&value, sizeof(T));
    }
    void WriteBytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }
    void WriteString(const char* text) { WriteBytes(text, std::strlen(text) + 1); }
    void AlignTo4()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }
    dynamic_array<uint8_t>& Bytes() { return m_Bytes; }

private:
    bool m_Swapped;
    dynamic_array<uint8_t> m_Bytes;
};

namespace
{
size_t SwapNode(TypeTreeIterator node, uint8_t* bytes, size_t size, size_t position)
{
    const TypeTreeNode& stored = node.GetNode();
    if (node.IsArray())
    {
        int32_t count = 0;
        if (position + 4 <= size)
        {
            std::memcpy(&count, bytes + position, 4);
            SwapEndianBytes(bytes + position, 4);
        }
        position += 4;
        TypeTreeIterator element = node.FirstChild().NextSibling();
        for (int32_t i = 0; i < count; ++i)
            position = SwapNode(element, bytes, size, position);
    }
    else if (node.FirstChild().IsEnd())
    {
        if (position + size_t(std::max(stored.byteSize, 0)) <= size)
            SwapEndianBytes(bytes + position, size_t(std::max(stored.byteSize, 0)));
        position += size_t(std::max(stored.byteSize, 0));
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
            position = SwapNode(child, bytes, size, position);
    }
    if (stored.metaFlags & kMetaAlign)
        position = (position + 3) & ~size_t(3);
    return position;
}

size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

void WriteLegacyNode(MetadataWriter& out, TypeTreeIterator node, uint32_t version)
{
    const TypeTreeNode& stored = node.GetNode();
    out.WriteString(node.TypeName());
    out.WriteString(node.Name());
    out.Write<int32_t>(stored.byteSize);
    if (version == 2)
        out.Write<int32_t>(0);
    if (version != 3)
        out.Write<int32_t>(stored.index);
    out.Write<int32_t>(stored.typeFlags);
    out.Write<int32_t>(stored.version);
    if (version != 3)
        out.Write<uint32_t>(stored.metaFlags);
    int32_t childCount = 0;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
        ++childCount;
    out.Write<int32_t>(childCount);
    for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
        WriteLegacyNode(out, child, version);
}
} // namespace

uint64_t ReadStoredObject(SerializedFile& file, const ObjectEntry& entry, Object& object, bool throughTypeTree)
{
    uint32_t flags = file.GetOptions() | kTransferSerializedFile | (file.IsSwapped() ? uint32_t(kTransferSwapEndian) : 0u);
    uint64_t start = uint64_t(file.GetBaseOffset()) + entry.byteStart;
    if (throughTypeTree)
    {
        TypeTreeReadTransfer transfer(flags, object.GetMemoryLabel());
        transfer.Setup(file.GetTypes()[size_t(entry.typeIndex)].typeTree->Root(), file.GetBlockSource(), start, entry.byteSize,
                       file.GetReadPlan(entry.typeIndex));
        object.ResetToDefaults();
        object.ReadTypeTree(transfer);
        return transfer.GetReader().End();
    }
    BinaryReadTransfer transfer(flags, object.GetMemoryLabel());
    transfer.GetReader().Init(file.GetBlockSource(), start, entry.byteSize);
    object.BinaryRead(transfer);
    return transfer.GetReader().End();
}

void SwapObjectBytes(TypeTreeIterator root, uint8_t* bytes, size_t size)
{
    SwapNode(root, bytes, size, 0);
}

SerializedFileBuilder::SerializedFileBuilder()
    : m_Types(kMemSerialization), m_Objects(kMemSerialization), m_ScriptTypes(kMemSerialization), m_ExternalReferences(kMemSerialization)
{
}

SerializedFileBuilder::~SerializedFileBuilder()
{
    for (StoredType& type : m_Types)
        REDER_DELETE(type.tree, kMemSerialization);
}

void SerializedFileBuilder::AddObject(Object& object, int64_t pathID, int16_t scriptTypeIndex)
{
    int32_t classID = object.GetType()->persistentTypeID;
    int32_t typeIndex = -1;
    for (size_t i = 0; i < m_Types.size(); ++i)
    {
        if (m_Types[i].classID == classID && m_Types[i].scriptTypeIndex == scriptTypeIndex)
            typeIndex = int32_t(i);
    }
    if (typeIndex == -1)
    {
        TypeTree* tree = REDER_NEW(TypeTree, kMemSerialization)(kMemSerialization);
        BuildRunningTypeTree(object, *tree, kTransferSerializedFile);
        m_Types.push_back(StoredType{classID, tree, scriptTypeIndex});
        typeIndex = int32_t(m_Types.size() - 1);
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    WriteObjectToBytes(object, bytes, kTransferSerializedFile);
    AddRawObject(typeIndex, pathID, bytes.data(), bytes.size());
}

int32_t SerializedFileBuilder::AddType(int32_t classID, const TypeTree& tree, int16_t scriptTypeIndex)
{
    m_Types.push_back(StoredType{classID, REDER_NEW(TypeTree, kMemSerialization)(tree), scriptTypeIndex});
    return int32_t(m_Types.size() - 1);
}

void SerializedFileBuilder::AddRawObject(int32_t typeIndex, int64_t pathID, const uint8_t* bytes, size_t size)
{
    StoredObject& object = m_Objects.emplace_back(StoredObject{pathID, typeIndex, dynamic_array<uint8_t>(kMemSerialization)});
    object.bytes.assign(bytes, bytes + size);
}

void SerializedFileBuilder::AddScriptType(int32_t fileIndex, int64_t localPathID)
{
    m_ScriptTypes.push_back(ScriptTypeReference{fileIndex, localPathID});
}

void SerializedFileBuilder::AddExternalReference(const char* pathName, const uint32_t guid[4], int32_t type)
{
    m_ExternalReferences.push_back(StoredExternal{core::string(pathName), {guid[0], guid[1], guid[2], guid[3]}, type});
}

void SerializedFileBuilder::WriteTypeTree(MetadataWriter& out, const TypeTree& tree) const
{
    if (version != 10 && version < 12)
    {
        WriteLegacyNode(out, tree.Root(), version);
        return;
    }
    out.Write<uint32_t>(uint32_t(tree.Nodes().size()));
    out.Write<uint32_t>(uint32_t(tree.StringBuffer().size()));
    for (const TypeTreeNode& node : tree.Nodes())
    {
        out.Write(node.version);
        out.Write(node.level);
        out.Write(node.typeFlags);
        out.Write(node.typeName);
        out.Write(node.name);
        out.Write(node.byteSize);
        out.Write(node.index);
        out.Write(node.metaFlags);
    }
    out.WriteBytes(tree.StringBuffer().data(), tree.StringBuffer().size());
}

void SerializedFileBuilder::WriteMetadata(MetadataWriter& out, const dynamic_array<const StoredObject*>& objects,
                                          const dynamic_array<uint32_t>& objectStarts) const
{
    if (version >= 7)
        out.WriteString(engineVersion.c_str());
    if (version >= 8)
        out.Write<int32_t>(buildTarget);
    if (version >= 13)
        out.Write<uint8_t>(typeTrees ? 1 : 0);
    out.Write<int32_t>(overrides.typeCount.value_or(int32_t(m_Types.size())));
    const uint32_t zeroWords[4] = {};
    for (const StoredType& type : m_Types)
    {
        out.Write<int32_t>(type.classID);
        if (version >= 16)
            out.Write<uint8_t>(0);
        if (version >= 17)
            out.Write<int16_t>(type.scriptTypeIndex);
        if (version >= 13)
        {
            if (type.classID == -1 || type.classID == kMonoBehaviourClassID || (version >= 17 && type.scriptTypeIndex >= 0))
                out.WriteBytes(zeroWords, sizeof(zeroWords));
            out.WriteBytes(zeroWords, sizeof(zeroWords));
        }
        if (typeTrees)
            WriteTypeTree(out, *type.tree);
    }
    if (version >= 7 && version <= 13)
        out.Write<int32_t>(0);

    out.Write<int32_t>(overrides.objectCount.value_or(int32_t(objects.size())));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const StoredObject& object = *objects[i];
        int32_t classID = m_Types[size_t(object.typeIndex)].classID;
        if (version >= 14)
        {
            out.AlignTo4();
            out.Write<int64_t>(object.pathID);
        }
        else
            out.Write<int32_t>(int32_t(object.pathID));
        out.Write<uint32_t>(objectStarts[i]);
        out.Write<uint32_t>(uint32_t(object.bytes.size()));
        out.Write<uint32_t>(uint32_t(version >= 16 ? object.typeIndex : classID));
        if (version <= 15)
            out.Write<int16_t>(int16_t(classID));
        if (version <= 10)
            out.Write<int16_t>(0);
        if (version >= 11 && version <= 16)
            out.Write<int16_t>(-1);
        if (version == 15 || version == 16)
            out.Write<uint8_t>(0);
    }
    if (version >= 11)
    {
        out.Write<int32_t>(int32_t(m_ScriptTypes.size()));
        for (const ScriptTypeReference& script : m_ScriptTypes)
        {
            out.Write<int32_t>(script.fileIndex);
            if (version >= 14)
            {
                out.AlignTo4();
                out.Write<int64_t>(script.localPathID);
            }
            else
                out.Write<int32_t>(int32_t(script.localPathID));
        }
    }
    out.Write<int32_t>(overrides.externalReferenceCount.value_or(int32_t(m_ExternalReferences.size())));
    for (const StoredExternal& reference : m_ExternalReferences)
    {
        if (version >= 6)
            out.WriteString("");
        if (version >= 5)
        {
            for (uint32_t word : reference.guid)
                out.Write<uint32_t>(word);
            out.Write<int32_t>(reference.type);
        }
        out.WriteString(reference.pathName.c_str());
    }
    if (version >= 5)
        out.WriteString(userInformation.c_str());
    out.WriteBytes(overrides.trailingMetadata.data(), overrides.trailingMetadata.size());
}

dynamic_array<uint8_t> SerializedFileBuilder::Build() const
{
    // Objects in ascending path ID order, each 8-aligned inside the data.
    dynamic_array<const StoredObject*> order(kMemTempAlloc);
    for (const StoredObject& object : m_Objects)
        order.push_back(&object);
    std::stable_sort(order.begin(), order.end(), [](const StoredObject* a, const StoredObject* b) { return a->pathID < b->pathID; });
    dynamic_array<uint8_t> data(kMemTempAlloc);
    dynamic_array<uint32_t> starts(kMemTempAlloc);
    size_t dataBase = version >= 9 ? 0 : kSerializedFileHeaderSize;
    for (const StoredObject* object : order)
    {
        data.resize_initialized(AlignUp(data.size(), 8), 0);
        starts.push_back(uint32_t(dataBase + data.size()));
        size_t at = data.size();
        data.insert(data.end(), object->bytes.begin(), object->bytes.end());
        if (bigEndian)
            SwapObjectBytes(m_Types[size_t(object->typeIndex)].tree->Root(), data.data() + at, object->bytes.size());
    }

    MetadataWriter metadata(bigEndian);
    WriteMetadata(metadata, order, starts);

    dynamic_array<uint8_t> file(kMemTempAlloc);
    uint32_t metadataSize;
    uint32_t dataOffset;
    file.resize_initialized(kSerializedFileHeaderSize, 0);
    if (version >= 9)
    {
        metadataSize = uint32_t(metadata.Bytes().size());
        file.insert(file.end(), metadata.Bytes().begin(), metadata.Bytes().end());
        dataOffset = uint32_t(AlignUp(file.size(), 16));
        file.resize_initialized(dataOffset, 0);
        file.insert(file.end(), data.begin(), data.end());
    }
    else
    {
        dataOffset = 0;
        file.insert(file.end(), data.begin(), data.end());
        metadataSize = uint32_t(metadata.Bytes().size() + 1);
        file.push_back(overrides.endianness.value_or(bigEndian ? 1 : 0));
        file.insert(file.end(), metadata.Bytes().begin(), metadata.Bytes().end());
    }
    uint32_t header[4] = {overrides.metadataSize.value_or(metadataSize), overrides.fileSize.value_or(uint32_t(file.size())), version,
                          overrides.dataOffset.value_or(dataOffset)};
    for (int i = 0; i < 4; ++i)
    {
        for (int b = 0; b < 4; ++b)
            file[size_t(4 * i + b)] = uint8_t(header[i] >> (24 - 8 * b));
    }
    if (version >= 9)
        file[16] = overrides.endianness.value_or(bigEndian ? 1 : 0);
    return file;
}
