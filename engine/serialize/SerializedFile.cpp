#include "engine/serialize/SerializedFile.h"
#include <algorithm>
#include <cstring>
#include "engine/core/containers/HashMap.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileEntry.h"
#include "engine/objects/Component.h"
#include "engine/objects/Object.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/TransferDeclare.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/TypeTreeReadPlan.h"
#include "engine/serialize/BlockCacheReader.h"
#include "engine/serialize/ClassIDRemapTable.h"
#include "engine/serialize/FileCacherRead.h"
#include "engine/serialize/MetadataReader.h"
#include "engine/serialize/ResourceImage.h"
#include "engine/serialize/StoredTypeTree.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

namespace
{
constexpr int32_t kClassIDReadThroughTypeTree = 2089858483;

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

int32_t ClassIDOf(const TypeRecord* type)
{
    return type != nullptr ? type->persistentTypeID : -1;
}

// Least stored sizes, to check a count against the bytes that remain before making room for it.
size_t MinimumTypeRecordSize(uint32_t version, bool typeTrees)
{
    size_t size = 4;
    if (version >= 16)
        size += 1;
    if (version >= 17)
        size += 2;
    if (version >= 13)
        size += 16;
    if (typeTrees)
        size += (version == 10 || version >= 12) ? 8 : 20;
    return size;
}

size_t MinimumObjectEntrySize(uint32_t version)
{
    size_t size = (version >= 14 ? 8 : 4) + 12;
    if (version <= 15)
        size += 2;
    if (version <= 10)
        size += 2;
    if (version >= 11 && version <= 16)
        size += 2;
    if (version == 15 || version == 16)
        size += 1;
    return size;
}
} // namespace

const TypeRecord* FindStoredClass(int32_t persistentTypeID)
{
    if (persistentTypeID == -1)
        return nullptr;
    const TypeRecord* type = FindTypeByPersistentTypeID(persistentTypeID);
    return type != nullptr ? type : GetOrCreateUnregisteredType(persistentTypeID);
}

namespace
{
// A byte count for people: the largest unit that keeps the value at least 1, two decimals.
core::string FormatBytes(uint64_t bytes)
{
    static const char* const kUnits[] = {"bytes", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < sizeof(kUnits) / sizeof(kUnits[0]))
    {
        value /= 1024.0;
        ++unit;
    }
    if (unit == 0)
        return FormatString("%llu bytes", (unsigned long long)bytes);
    return FormatString("%.2f %s", value, kUnits[unit]);
}
}

void ReportSerializedFileLoadError(const char* path, uint64_t length, int32_t code)
{
    if (code == kSerializedFileTooLarge)
    {
        const uint64_t maximum = 4294967295ull;
        ErrorString(FormatString("Serialized file size of %s (%llu bytes) exceeds maximum. File name: '%s'.  Serialized files over %s (%llu bytes) "
                                 "cannot be loaded by the player.  Some likely ways to reduce this are utilizing asset bundles, re-balancing "
                                 "asset locations, or limiting their serialized size e.g. limiting the maximum texture sizes.",
                                 FormatBytes(length).c_str(), (unsigned long long)length, path, FormatBytes(maximum).c_str(),
                                 (unsigned long long)maximum)
                        .c_str());
        return;
    }

    if (code == kSerializedFileInvalid)
        ErrorString(FormatString("Unknown error occurred while loading '%s'.", path).c_str());
    else if (code == kSerializedFileNewerVersion)
        ErrorString(FormatString("Failed to load '%s' because it was serialized with a newer version of Reder. (Has a higher SerializedFile version)", path)
                        .c_str());
}

SerializedFile::SerializedFile(MemLabelId label)
    : m_Types(label), m_RefCount(1), m_Label(label), m_ObjectLabel(label), m_BaseOffset(0), m_SizeLimit(0), m_Objects(label), m_Swapped(0), m_IsStream(0), m_ReportedUnreadable(0), m_Options(0), m_HasTypeTrees(0),
      m_BuildTarget(-2), m_ScriptTypes(label), m_ExternalReferences(label), m_Source(nullptr), m_ResourceImages{}
{
}

void SerializedFile::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        REDER_DELETE(this, m_Label);
}

SerializedFile::~SerializedFile()
{
    m_KeptReader.Release();
    REDER_DELETE(m_Source, m_Label);
    for (ResourceImage* image : m_ResourceImages)
        REDER_DELETE(image, m_Label);
    for (StoredTypeRecord& record : m_Types)
    {
        REDER_DELETE(record.readPlan, m_Label);
        REDER_DELETE(record.typeTree, m_Label);
    }
}

TypeTreeReadPlan* SerializedFile::GetReadPlan(int32_t typeIndex)
{
    StoredTypeRecord& record = m_Types[size_t(typeIndex)];
    if (record.typeTree == nullptr)
        return nullptr;
    if (record.readPlan == nullptr)
        record.readPlan = REDER_NEW(TypeTreeReadPlan, m_Label)(*record.typeTree, m_Label);
    return record.readPlan;
}

core::string SerializedFile::GetPathName() const
{
    return m_Source != nullptr ? m_Source->GetPathName() : core::string();
}

SerializedFileLoadResult SerializedFile::OpenForReading(CacheReaderBase* source, uint32_t options, uint32_t baseOffset, uint32_t size)
{
    m_Source = source;
    m_BaseOffset = baseOffset;
    uint64_t length = source->GetFileLength();
    if (length > kMaxSerializedFileSize)
    {
        ReportSerializedFileLoadError(GetPathName().c_str(), length, kSerializedFileTooLarge);
        return kSerializedFileTooLarge;
    }
    m_SizeLimit = size != kWholeSource ? size : uint32_t(std::min<uint64_t>(length, kWholeSource));
    m_Options = options | kTransferReadFromFile;
    m_Swapped = (options & kTransferSwapEndian) != 0;
    SerializedFileLoadResult result = ReadHeader();
    if (result != kSerializedFileOK)
        ReportSerializedFileLoadError(GetPathName().c_str(), length, result);
    return result;
}

SerializedFileLoadResult SerializedFile::OpenForReading(const char* path, uint32_t blockSize, bool readAhead, uint32_t options, uint32_t baseOffset,
                                                       uint32_t size)
{
    return OpenForReading(REDER_NEW(FileCacherRead, m_Label)(m_Label, path, blockSize, readAhead), options, baseOffset, size);
}

SerializedFileLoadResult SerializedFile::ReadHeader()
{
    if (m_SizeLimit < kSerializedFileHeaderSize)
        return kSerializedFileInvalid;
    uint8_t header[kSerializedFileHeaderSize];
    if (!ReadFromBlocks(*m_Source, header, m_BaseOffset, kSerializedFileHeaderSize))
        return kSerializedFileInvalid;
    uint32_t metadataSize = ReadBigEndian32(header);
    uint32_t fileSize = ReadBigEndian32(header + 4);
    uint32_t version = ReadBigEndian32(header + 8);
    uint32_t dataOffset = ReadBigEndian32(header + 12);
    uint8_t endianness = header[16];
    if (metadataSize == 0xFFFFFFFFu || version < kMinimumSerializedFileVersion)
        return kSerializedFileInvalid;
    if (version > kCurrentSerializedFileVersion)
        return kSerializedFileNewerVersion;

    // Sums in 64 bits: none of them may wrap past a limit.
    uint64_t fileEnd = uint64_t(m_BaseOffset) + fileSize;
    uint64_t metadataStart;
    uint64_t objectLimit;
    if (version >= 9)
    {
        if (dataOffset > fileSize || fileEnd > m_SizeLimit || fileSize == 0 || fileSize == 0xFFFFFFFFu)
            return kSerializedFileInvalid;
        // The metadata block must lie inside the file.
        if (kSerializedFileHeaderSize + uint64_t(metadataSize) > fileSize)
            return kSerializedFileInvalid;
        metadataStart = kSerializedFileHeaderSize;
        objectLimit = fileSize;
    }
    else
    {
        if (metadataSize == 0 || metadataSize > fileSize || fileEnd > m_SizeLimit)
            return kSerializedFileInvalid;
        metadataStart = fileSize - metadataSize;
        objectLimit = metadataStart;
        if (!ReadFromBlocks(*m_Source, &endianness, m_BaseOffset + metadataStart, 1))
            return kSerializedFileInvalid;
        metadataStart += 1;
        metadataSize -= 1;
        dataOffset = 0;
    }
    // Every version's metadata holds at least its type count: an empty block is a corrupt header.
    if (endianness > 1 || metadataSize == 0)
        return kSerializedFileInvalid;
    m_Swapped = endianness;

    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    metadata.resize_uninitialized(metadataSize);
    if (!ReadFromBlocks(*m_Source, metadata.data(), m_BaseOffset + metadataStart, metadataSize))
        return kSerializedFileInvalid;
    if (!ReadMetadata(version, dataOffset, metadata.data(), metadataSize, objectLimit, m_Swapped != 0))
        return kSerializedFileInvalid;
    ApplyClassRemaps();
    return kSerializedFileOK;
}

bool SerializedFile::ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length, uint64_t objectLimit, bool swapped)
{
    MetadataReader reader(metadata, length, swapped);
    const char* engineVersion = "";
    if (version >= 7 && !reader.ReadString(engineVersion))
        return false;
    if (version >= 8)
    {
        if (!reader.Read(m_BuildTarget))
            return false;
        if (m_BuildTarget != kSupportedBuildTarget)
        {
            ErrorString(FormatString("The file can not be loaded because it was created for another build target that is not compatible with this "
                                     "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\nFile's "
                                     "Build target is: %d\n",
                                     m_BuildTarget)
                            .c_str());
            return false;
        }
    }
    m_HasTypeTrees = 1;
    if (version >= 13 && !reader.Read(m_HasTypeTrees))
        return false;

    int32_t typeCount = 0;
    if (!reader.Read(typeCount))
        return false;
    if (version <= 15 && typeCount <= 0)
    {
        ErrorString("Unable to load type information from this file.");
        return false;
    }
    if (typeCount < 0 || uint64_t(typeCount) * MinimumTypeRecordSize(version, m_HasTypeTrees != 0) > reader.Remaining())
        return false;
    m_Types.resize_initialized(size_t(typeCount));
    dynamic_array<int32_t> rawClassIDs(size_t(typeCount), -1, kMemTempAlloc);
    for (int32_t i = 0; i < typeCount; ++i)
    {
        if (!ReadStoredType(m_Types[size_t(i)], version, reader, rawClassIDs[size_t(i)]))
            return false;
    }
    if (version >= 7 && version <= 13 && !reader.Skip(4))
        return false;

    if (!ReadObjectEntries(version, dataOffset, objectLimit, rawClassIDs, reader))
        return false;
    if (!m_Objects.empty() && !m_HasTypeTrees && (m_Options & kTransferBuiltinResources) == 0 && !CheckEngineVersion(engineVersion))
        return false;

    if (version >= 11)
    {
        int32_t count = 0;
        if (!reader.Read(count) || count < 0 || uint64_t(count) * (version >= 14 ? 12 : 8) > reader.Remaining())
            return false;
        m_ScriptTypes.resize_uninitialized(size_t(count));
        for (ScriptTypeReference& script : m_ScriptTypes)
        {
            if (!reader.Read(script.fileIndex))
                return false;
            if (version >= 14)
            {
                if (!reader.AlignTo4() || !reader.Read(script.localPathID))
                    return false;
            }
            else
            {
                int32_t pathID = 0;
                if (!reader.Read(pathID))
                    return false;
                script.localPathID = pathID;
            }
        }
    }

    int32_t externalCount = 0;
    size_t leastExternalSize = 1 + (version >= 5 ? 20 : 0) + (version >= 6 ? 1 : 0);
    if (!reader.Read(externalCount) || externalCount < 0 || uint64_t(externalCount) * leastExternalSize > reader.Remaining())
        return false;
    m_ExternalReferences.resize_initialized(size_t(externalCount), ExternalReference{core::string(m_Label)});
    for (ExternalReference& reference : m_ExternalReferences)
    {
        const char* text = nullptr;
        if (version >= 6 && !reader.ReadString(text))
            return false;
        if (version >= 5)
        {
            for (uint32_t& word : reference.guid)
            {
                if (!reader.Read(word))
                    return false;
            }
            if (!reader.Read(reference.type))
                return false;
        }
        if (!reader.ReadString(text))
            return false;
        reference.pathName.append(text, std::strlen(text));
    }
    const char* userInformation = nullptr;
    if (version >= 5 && !reader.ReadString(userInformation))
        return false;
    return reader.AtEnd();
}

bool SerializedFile::ReadStoredType(StoredTypeRecord& record, uint32_t version, MetadataReader& reader, int32_t& rawClassID)
{
    int32_t classID = 0;
    if (!reader.Read(classID))
        return false;
    if (version >= 16 && !reader.Read(record.stripped))
        return false;
    if (version <= 15)
    {
        rawClassID = classID;
        if (classID < 0)
            classID = -1;
    }
    record.type = FindStoredClass(classID);
    if (version >= 17 && !reader.Read(record.scriptTypeIndex))
        return false;
    if (version >= 13)
    {
        if (classID == -1 || classID == kMonoBehaviourClassID || record.scriptTypeIndex >= 0)
        {
            for (uint32_t& word : record.scriptID)
            {
                if (!reader.Read(word))
                    return false;
            }
        }
        else if (classID == kClassIDReadThroughTypeTree)
            record.readMode = kReadModeTypeTree;
        for (uint32_t& word : record.oldTypeHash)
        {
            if (!reader.Read(word))
                return false;
        }
    }
    if (!m_HasTypeTrees)
        return true;
    record.typeTree = REDER_NEW(TypeTree, m_Label)(m_Label);
    if (!ReadTypeTree(*record.typeTree, reader, version))
    {
        REDER_DELETE(record.typeTree, m_Label);
        record.typeTree = nullptr;
        return false;
    }
    return true;
}

bool SerializedFile::ReadObjectEntries(uint32_t version, uint32_t dataOffset, uint64_t objectLimit, const dynamic_array<int32_t>& rawClassIDs,
                                       MetadataReader& reader)
{
    int32_t objectCount = 0;
    if (!reader.Read(objectCount) || objectCount < 0 || uint64_t(objectCount) * MinimumObjectEntrySize(version) > reader.Remaining())
        return false;
    m_Objects.reserve(size_t(objectCount));

    // Up to version 15 objects name their type by class ID; a later record of an ID wins.
    core::hash_map<int32_t, int32_t> recordOfClassID;
    if (version <= 15)
    {
        for (size_t i = 0; i < rawClassIDs.size(); ++i)
            recordOfClassID[rawClassIDs[i]] = int32_t(i);
    }
    // Records that have seen their first object (up to version 16); records made on the way
    // already carry their object's values.
    dynamic_array<uint8_t> recordSeen(m_Types.size(), 0, kMemTempAlloc);

    for (int32_t i = 0; i < objectCount; ++i)
    {
        ObjectEntry entry{};
        uint32_t typeField = 0;
        int16_t classID = -1;
        int16_t scriptTypeIndex = -1;
        uint8_t stripped = 0;
        if (version >= 14)
        {
            if (!reader.AlignTo4() || !reader.Read(entry.pathID))
                return false;
        }
        else
        {
            int32_t pathID = 0;
            if (!reader.Read(pathID))
                return false;
            entry.pathID = pathID;
        }
        if (!reader.Read(entry.byteStart) || !reader.Read(entry.byteSize) || !reader.Read(typeField))
            return false;
        if (version <= 15 && !reader.Read(classID))
            return false;
        if (version <= 10 && !reader.Skip(2))
            return false;
        if (version >= 11 && version <= 16 && !reader.Read(scriptTypeIndex))
            return false;
        if ((version == 15 || version == 16) && !reader.Read(stripped))
            return false;

        int32_t typeIndex = int32_t(typeField);
        if (version <= 15)
        {
            auto found = recordOfClassID.find(int32_t(typeField));
            typeIndex = found != recordOfClassID.end() ? found->second : 0;
            if (size_t(typeIndex) >= m_Types.size())
                return false;
            int32_t objectClassID = classID < 0 ? -1 : classID;
            if (m_Types[size_t(typeIndex)].type == nullptr)
            {
                m_Types[size_t(typeIndex)].comparable = 0;
                m_Types[size_t(typeIndex)].type = FindStoredClass(objectClassID);
            }
            else if (ClassIDOf(m_Types[size_t(typeIndex)].type) != objectClassID)
            {
                typeIndex = FindOrCreateStoredType(FindStoredClass(objectClassID), stripped != 0, scriptTypeIndex, typeIndex);
                m_Types[size_t(typeIndex)].comparable = 0;
            }
        }
        if (typeIndex < 0 || size_t(typeIndex) >= m_Types.size())
            return false;
        // Checked before anything reads the object's bytes.
        uint64_t start = uint64_t(entry.byteStart) + dataOffset;
        if (start + entry.byteSize > objectLimit)
            return false;
        entry.byteStart = uint32_t(start);

        if (version <= 16)
        {
            StoredTypeRecord& record = m_Types[size_t(typeIndex)];
            if (version <= 10 && ClassIDOf(record.type) == kMonoBehaviourClassID)
            {
                int32_t fileID = 0;
                int64_t pathID = 0;
                if (record.typeTree == nullptr || !ExtractScriptReference(*record.typeTree, entry, fileID, pathID))
                {
                    ErrorString("Script extraction failure");
                    return false;
                }
                scriptTypeIndex = -1;
                for (size_t s = 0; s < m_ScriptTypes.size(); ++s)
                {
                    if (m_ScriptTypes[s].fileIndex == fileID && m_ScriptTypes[s].localPathID == pathID)
                        scriptTypeIndex = int16_t(s);
                }
                if (scriptTypeIndex == -1)
                {
                    scriptTypeIndex = int16_t(m_ScriptTypes.size());
                    m_ScriptTypes.push_back(ScriptTypeReference{fileID, pathID});
                }
            }
            if (recordSeen.size() < m_Types.size())
                recordSeen.resize_initialized(m_Types.size(), 1);
            if (!recordSeen[size_t(typeIndex)])
            {
                recordSeen[size_t(typeIndex)] = 1;
                record.stripped = stripped;
                record.scriptTypeIndex = scriptTypeIndex;
            }
            else if ((record.stripped != 0) != (stripped != 0))
            {
                ErrorString(FormatString("Invalid serialized file. File: \"%s\"", GetPathName().c_str()).c_str());
                return false;
            }
            else if (record.scriptTypeIndex != scriptTypeIndex)
                typeIndex = FindOrCreateStoredType(record.type, stripped != 0, scriptTypeIndex, typeIndex);
        }
        entry.typeIndex = typeIndex;
        // Lookups binary-search the entries: out of order or repeated, they would answer wrongly.
        if (!m_Objects.empty() && m_Objects.back().pathID >= entry.pathID)
        {
            ErrorString(FormatString("Invalid serialized file. File: \"%s\"", GetPathName().c_str()).c_str());
            return false;
        }
        m_Objects.push_back(entry);
    }
    return true;
}

bool SerializedFile::CheckEngineVersion(const char* engineVersion)
{
    const char* lineFeed = std::strchr(engineVersion, '\n');
    bool accepted = lineFeed != nullptr ? std::strcmp(lineFeed + 1, "2") == 0 : std::strcmp(engineVersion, kSerializedFileEngineVersion) == 0;
    if (!accepted)
    {
        ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.", GetPathName().c_str(),
                                 kSerializedFileEngineVersion, engineVersion)
                        .c_str());
    }
    return accepted;
}

bool SerializedFile::ExtractScriptReference(const TypeTree& tree, const ObjectEntry& entry, int32_t& fileID, int64_t& pathID)
{
    uint64_t offset = 0;
    TypeTreeIterator child = tree.Root().FirstChild();
    for (; !child.IsEnd(); child = child.NextSibling())
    {
        const TypeTreeNode& node = child.GetNode();
        if (node.byteSize == -1)
            return false;
        if (std::strcmp(child.Name(), "m_Script") == 0)
            break;
        offset += uint32_t(node.byteSize);
        if (node.metaFlags & kMetaAlign)
            offset = (offset + 3) & ~uint64_t(3);
    }
    if (child.IsEnd() || offset + 8 > entry.byteSize || m_Source == nullptr)
        return false;
    int32_t words[2];
    if (!ReadFromBlocks(*m_Source, words, m_BaseOffset + uint64_t(entry.byteStart) + offset, 8))
        return false;
    if (m_Swapped)
    {
        SwapEndianBytes(words[0]);
        SwapEndianBytes(words[1]);
    }
    fileID = words[0];
    pathID = words[1];
    return true;
}

int32_t SerializedFile::FindOrCreateStoredType(const TypeRecord* type, bool stripped, int16_t scriptTypeIndex, int32_t source)
{
    int32_t wanted = ClassIDOf(type);
    bool sourceMatches = source == -1 || ClassIDOf(m_Types[size_t(source)].type) == wanted;
    for (size_t i = 0; i < m_Types.size() && sourceMatches; ++i)
    {
        const StoredTypeRecord& record = m_Types[i];
        if (ClassIDOf(record.type) == wanted && (record.stripped != 0) == stripped && record.scriptTypeIndex == scriptTypeIndex)
            return int32_t(i);
    }
    StoredTypeRecord record;
    record.type = type;
    record.stripped = stripped ? 1 : 0;
    record.scriptTypeIndex = scriptTypeIndex;
    if (source != -1)
    {
        const StoredTypeRecord& from = m_Types[size_t(source)];
        static const uint32_t kZeroHash[4] = {};
        if (std::memcmp(from.oldTypeHash, kZeroHash, sizeof(kZeroHash)) != 0)
        {
            if (from.typeTree != nullptr)
                record.typeTree = REDER_NEW(TypeTree, m_Label)(*from.typeTree);
            std::memcpy(record.oldTypeHash, from.oldTypeHash, sizeof(record.oldTypeHash));
        }
    }
    m_Types.push_back(record);
    return int32_t(m_Types.size() - 1);
}

const ObjectEntry* SerializedFile::FindObject(int64_t pathID) const
{
    // Entries rise strictly, so in a file numbering its objects without gaps the entry sits at
    // its path ID's distance from the first.
    const uint64_t distance = m_Objects.empty() ? 0 : uint64_t(pathID) - uint64_t(m_Objects[0].pathID);
    if (!m_Objects.empty() && pathID >= m_Objects[0].pathID && distance < m_Objects.size())
    {
        const ObjectEntry& guess = m_Objects[size_t(distance)];
        if (guess.pathID == pathID)
            return &guess;
    }
    const ObjectEntry* found =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID, [](const ObjectEntry& entry, int64_t id) { return entry.pathID < id; });
    return found != m_Objects.end() && found->pathID == pathID ? found : nullptr;
}

namespace
{
core::string DescribeHostedScript(const Object& object)
{
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    const Reder::Component* component = dynamic_cast<const Reder::Component*>(&object);
    ManagedClass* script = bridge != nullptr && component != nullptr ? bridge->GetScriptClassOf(*component) : nullptr;
    if (script == nullptr)
        return core::string("script unknown or not yet loaded");
    const char* nameSpace = bridge->GetClassNamespace(*script);
    if (nameSpace == nullptr || nameSpace[0] == '\0')
        return FormatString("probably %s?", bridge->GetClassName(*script));
    return FormatString("probably %s.%s?", nameSpace, bridge->GetClassName(*script));
}
} // namespace

void ReportLayoutMismatch(const TypeRecord* type, uint32_t storedSize, uint64_t readSize, const Object* object)
{
    if (object != nullptr && object->HasScriptLayout())
        ErrorString(FormatString("A scripted object (%s) has a different serialization layout when loading. (Read %d bytes but expected %d "
                                 "bytes)\nDid you #ifdef REDER_EDITOR a section of your serialized properties in any of your scripts?",
                                 DescribeHostedScript(*object).c_str(), int(readSize), int(storedSize))
                        .c_str());
    else if (type == nullptr)
        ErrorString(FormatString("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)", int(readSize), int(storedSize)).c_str());
    else if (type->factory != nullptr)
        ErrorString(FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)", type->className,
                                 int(readSize), int(storedSize))
                        .c_str());
    else
        ErrorString(FormatString("Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but expected %d bytes)",
                                 type->persistentTypeID, int(readSize), int(storedSize))
                        .c_str());
}

bool SerializedFile::ReadObject(int64_t pathID, int32_t loadKind, bool persistent, const TypeTree*& storedTree, bool& readThroughTypeTree,
                                Object& object)
{
    readThroughTypeTree = false;
    storedTree = nullptr;
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return false;
    StoredTypeRecord& record = m_Types[size_t(entry->typeIndex)];
    if (m_HasTypeTrees && record.comparable && record.readMode == kReadModeUndecided)
    {
        TypeTree running(kMemTempAlloc);
        BuildRunningTypeTree(object, running, m_Options | kTransferLayoutCheck);
        bool equal = record.typeTree != nullptr && TypeTreesEqual(record.typeTree->Root(), running.Root());
        record.readMode = equal ? kReadModeBinary : kReadModeTypeTree;
    }

    uint32_t options = m_Options | kTransferSerializedFile | (m_Swapped ? uint32_t(kTransferSwapEndian) : 0u);
    if (loadKind == 1)
        options |= kTransferResolveOnLoadingThread;
    const bool throughTree = record.typeTree != nullptr && (record.readMode != kReadModeBinary || m_Swapped);
    if (!throughTree && m_Swapped)
    {
        // Without a tree the byte order of the fields is unknown: nothing can be read.
        if (!m_ReportedUnreadable)
            ErrorString(FormatString("Objects of '%s' cannot be read: the file is big-endian and stores no type trees.", GetPathName().c_str()).c_str());
        m_ReportedUnreadable = 1;
        return false;
    }
    SetIsPersistent(&object, persistent);

    const uint64_t start = uint64_t(m_BaseOffset) + entry->byteStart;
    if (throughTree)
    {
        TypeTreeReadTransfer transfer(options, object.GetMemoryLabel());
        transfer.SetNameCache(&m_NameCache);
        transfer.Setup(record.typeTree->Root(), m_Source, start, entry->byteSize, GetReadPlan(entry->typeIndex));
        object.ResetToDefaults();
        object.ReadTypeTree(transfer);
        const bool failed = transfer.GetReader().HasFailed();
        uint64_t consumed = transfer.GetReader().End() - start;
        if (consumed > entry->byteSize && !failed)
            ReportLayoutMismatch(record.type, entry->byteSize, consumed, &object);
        readThroughTypeTree = true;
    }
    else
    {
        BinaryReadTransfer transfer(options, object.GetMemoryLabel());
        transfer.SetNameCache(&m_NameCache);
        BlockCacheReader& reader = transfer.GetReader();
        const bool keep = m_ReadDepth++ == 0;
        if (keep)
            reader.Swap(m_KeptReader);
        reader.Init(m_Source, start, entry->byteSize);
        reader.SetResourceImages(m_ResourceImages);
        object.BinaryRead(transfer);
        // A read that stopped on a bad value (or on purpose) has reported why; where it stopped
        // says nothing about the layout.
        const bool failed = reader.HasFailed();
        uint64_t consumed = (keep ? reader.EndKeepingBlock() : reader.End()) - start;
        if (keep)
            reader.Swap(m_KeptReader);
        --m_ReadDepth;
        if (consumed != entry->byteSize && !failed)
            ReportLayoutMismatch(record.type, entry->byteSize, consumed, &object);
    }
    storedTree = record.typeTree;
    if (m_Options & kTransferBuiltinResources)
        object.SetHideFlags(63);
    return true;
}

void SerializedFile::LoadResourceImages(const char* path)
{
    for (int slot : {ResourceImage::kGPUSlot, ResourceImage::kResourceSlot})
    {
        core::string imagePath = FormatString("%s.%s", path, ResourceImage::SlotExtension(slot));
        FileEntry entry(imagePath.c_str());
        if (m_ResourceImages[slot] == nullptr && entry.FileExists())
            m_ResourceImages[slot] = REDER_NEW(ResourceImage, m_Label)(imagePath.c_str());
    }
}

void SerializedFile::CollectObjectIDs(dynamic_array<int64_t>& ids) const
{
    for (const ObjectEntry& entry : m_Objects)
    {
        const TypeRecord* type = m_Types[size_t(entry.typeIndex)].type;
        if (type != nullptr && type->factory != nullptr)
            ids.push_back(entry.pathID);
    }
}

bool HasScriptHostAttribute(const Object& object)
{
    return HasTypeAttribute(GetManagedObjectHostAttributeSet(), object.GetType());
}

void SerializedFile::ApplyClassRemaps()
{
    // The class an entry is retyped to follows from its stored type alone: it is looked up once
    // per stored type (-2: not yet; -1: the type stays). Each retyped entry still gets a record
    // of its own.
    dynamic_array<int32_t> remapped(kMemTempAlloc);
    remapped.resize_initialized(m_Types.size(), -2);
    for (ObjectEntry& entry : m_Objects)
    {
        if (entry.typeIndex < 0 || size_t(entry.typeIndex) >= remapped.size())
            continue;
        int32_t& newID = remapped[size_t(entry.typeIndex)];
        if (newID == -2)
            newID = RemappedClassID(entry.typeIndex);
        if (newID != -1)
            entry.typeIndex = FindOrCreateStoredType(FindStoredClass(newID), m_Types[size_t(entry.typeIndex)].stripped != 0, -1, entry.typeIndex);
    }
}

int32_t SerializedFile::RemappedClassID(int32_t typeIndex)
{
    const StoredTypeRecord& record = m_Types[size_t(typeIndex)];
    const TypeRecord* type = record.type;
    int32_t newID = -1;
    if (type == nullptr || (type->runtimeTypeIndex != kRuntimeTypeIndexUnassigned && HasTypeAttribute(GetManagedObjectHostAttributeSet(), type)))
    {
        if (record.scriptTypeIndex < 0 || size_t(record.scriptTypeIndex) >= m_ScriptTypes.size())
            return -1;
        const ScriptTypeReference& script = m_ScriptTypes[size_t(record.scriptTypeIndex)];
        if (script.fileIndex < 1 || size_t(script.fileIndex) > m_ExternalReferences.size())
            return -1;
        newID = DefaultResourcesScriptClass(m_ExternalReferences[size_t(script.fileIndex - 1)], script.localPathID);
    }
    else
    {
        int32_t mapped = LookupClassIDRemap(type->persistentTypeID);
        if (mapped != type->persistentTypeID)
            newID = mapped;
    }
    return newID;
}

const TypeRecord* SerializedFile::GetObjectClass(int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    return entry != nullptr ? m_Types[size_t(entry->typeIndex)].type : nullptr;
}

bool SerializedFile::GetObjectCreationInfo(int64_t pathID, const TypeRecord*& type, ScriptTypeReference& script, MemLabelId& label) const
{
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return false;
    const StoredTypeRecord& record = m_Types[size_t(entry->typeIndex)];
    type = record.type;
    script = ScriptTypeReference{-1, 0};
    if (record.scriptTypeIndex >= 0 && size_t(record.scriptTypeIndex) < m_ScriptTypes.size())
        script = m_ScriptTypes[size_t(record.scriptTypeIndex)];
    label = m_ObjectLabel;
    return true;
}
