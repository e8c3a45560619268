// Test support (never linked into the player): writes real serialized files from real engine
// objects through their own transfers, in any format version from 2 to 17, either byte order,
// with or without type trees, and with raw overrides that make corrupt files on purpose.
#pragma once
#include <cstdint>
#include <optional>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/serialize/SerializedFileRecords.h"
#include "engine/serialize/TypeTree.h"

class MetadataWriter;
class Object;

class SerializedFileBuilder
{
public:
    // Raw values written in place of the computed ones.
    struct Overrides
    {
        std::optional<uint32_t> metadataSize;
        std::optional<uint32_t> fileSize;
        std::optional<uint32_t> dataOffset;
        std::optional<uint8_t> endianness;
        std::optional<int32_t> typeCount;
        std::optional<int32_t> objectCount;
        std::optional<int32_t> externalReferenceCount;
        dynamic_array<uint8_t> trailingMetadata{kMemTempAlloc}; // appended after the user information
    };

    SerializedFileBuilder();
    ~SerializedFileBuilder();
    SerializedFileBuilder(const SerializedFileBuilder&) = delete;
    SerializedFileBuilder& operator=(const SerializedFileBuilder&) = delete;

    uint32_t version = 17;
    bool typeTrees = true;
    core::string engineVersion{"2018.4.36f1"};
    bool bigEndian = false;
    int32_t buildTarget = 9;
    core::string userInformation;
    Overrides overrides;

    // The object's fields through BinaryWriteTransfer (references as file identifiers) and its
    // class's tree through TypeTreeBuildTransfer. Objects of one class (and script type index,
    // an index into AddScriptType's list) share one type record.
    void AddObject(Object& object, int64_t pathID, int16_t scriptTypeIndex = -1);
    // A type record of its own, for trees made by hand; returns its index.
    // Format version 17 stores the record's script type index (an index into AddScriptType's list).
    int32_t AddType(int32_t classID, const TypeTree& tree, int16_t scriptTypeIndex = -1);
    // An object of the given type record: bytes in the machine's byte order, laid out as its tree says.
    void AddRawObject(int32_t typeIndex, int64_t pathID, const uint8_t* bytes, size_t size);
    void AddScriptType(int32_t fileIndex, int64_t localPathID);
    void AddExternalReference(const char* pathName, const uint32_t guid[4], int32_t type);

    dynamic_array<uint8_t> Build() const;

private:
    struct StoredType
    {
        int32_t classID;
        TypeTree* tree;
        int16_t scriptTypeIndex;
    };
    struct StoredObject
    {
        int64_t pathID;
        int32_t typeIndex;
        dynamic_array<uint8_t> bytes;
    };
    struct StoredExternal
    {
        core::string pathName;
        uint32_t guid[4];
        int32_t type;
    };

    void WriteMetadata(MetadataWriter& out, const dynamic_array<const StoredObject*>& objects, const dynamic_array<uint32_t>& objectStarts) const;
    void WriteTypeTree(MetadataWriter& out, const TypeTree& tree) const;

    dynamic_array<StoredType> m_Types;
    dynamic_array<StoredObject> m_Objects;
    dynamic_array<ScriptTypeReference> m_ScriptTypes;
    dynamic_array<StoredExternal> m_ExternalReferences;
};

class SerializedFile;
struct ObjectEntry;

// Reads one stored object of an opened file into the object, through its stored type tree or
// through the binary layout, as the loader would; answers where the read ended.
uint64_t ReadStoredObject(SerializedFile& file, const ObjectEntry& entry, Object& object, bool throughTypeTree);

// Reverses the byte order of every value of an object's bytes, walking its tree (counts are read
// before they are swapped).
void SwapObjectBytes(TypeTreeIterator root, uint8_t* bytes, size_t size);
