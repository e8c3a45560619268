// One opened serialized file: its header and metadata, parsed and checked into the records of
// SerializedFileRecords.h. Format versions 2 to 17 are read; the header is big-endian, the
// metadata and the objects are in the byte order the header gives.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/serialize/SerializedFileRecords.h"

class CacheReaderBase;
class MetadataReader;
class TypeTree;

// Results of opening a file.
enum SerializedFileLoadResult : int32_t
{
    kSerializedFileOK = 0,
    kSerializedFileInvalid = -1,
    kSerializedFileNewerVersion = 1,
};

class SerializedFile
{
public:
    explicit SerializedFile(MemLabelId label);
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    static constexpr uint32_t kWholeSource = 0xFFFFFFFFu;

    // Takes the block source (made with REDER_NEW under the file's label). The file lies at
    // baseOffset of the source and may use size bytes of it. Reads and checks the header and the
    // metadata; on failure the result is reported and the file must be dropped.
    SerializedFileLoadResult OpenForReading(CacheReaderBase* source, uint32_t options, uint32_t baseOffset = 0, uint32_t size = kWholeSource);
    // The header check and the metadata parse of an opened source.
    SerializedFileLoadResult ReadHeader();
    // Parses the metadata block; objectLimit is where object data must end. True on success.
    bool ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length, uint64_t objectLimit, bool swapped);
    // The index of a type record with the class, stripped flag and script type index, appended
    // when missing. A record is reused only when source is -1 or names the same class; a new one
    // takes a copy of the source's stored tree and hash when the source's hash is not zero.
    int32_t FindOrCreateStoredType(const TypeRecord* type, bool stripped, int16_t scriptTypeIndex, int32_t source);

    const dynamic_array<StoredTypeRecord>& GetTypes() const { return m_Types; }
    dynamic_array<StoredTypeRecord>& GetTypes() { return m_Types; }
    const dynamic_array<ObjectEntry>& GetObjects() const { return m_Objects; }
    // Binary search on the path ID; null when absent.
    const ObjectEntry* FindObject(int64_t pathID) const;
    const dynamic_array<ScriptTypeReference>& GetScriptTypes() const { return m_ScriptTypes; }
    const dynamic_array<ExternalReference>& GetExternalReferences() const { return m_ExternalReferences; }
    CacheReaderBase* GetBlockSource() const { return m_Source; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    uint32_t GetBaseOffset() const { return m_BaseOffset; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsSwapped() const { return m_Swapped != 0; }
    bool HasTypeTrees() const { return m_HasTypeTrees != 0; }
    int32_t GetBuildTarget() const { return m_BuildTarget; }

private:
    bool ReadStoredType(StoredTypeRecord& record, uint32_t version, MetadataReader& reader, int32_t& rawClassID);
    bool ReadObjectEntries(uint32_t version, uint32_t dataOffset, uint64_t objectLimit, const dynamic_array<int32_t>& rawClassIDs,
                           MetadataReader& reader);
    bool ExtractScriptReference(const TypeTree& tree, const ObjectEntry& entry, int32_t& fileID, int64_t& pathID);
    bool CheckEngineVersion(const char* engineVersion);
    core::string GetPathName() const;

    dynamic_array<StoredTypeRecord> m_Types;
    MemLabelId m_Label;
    uint32_t m_BaseOffset;
    uint32_t m_SizeLimit;
    dynamic_array<ObjectEntry> m_Objects;
    uint8_t m_Swapped;
    uint32_t m_Options;
    uint8_t m_HasTypeTrees;
    int32_t m_BuildTarget;
    dynamic_array<ScriptTypeReference> m_ScriptTypes;
    dynamic_array<ExternalReference> m_ExternalReferences;
    CacheReaderBase* m_Source;
};

// Logs the failure of opening the file at path: "Unknown error ..." for -1, the newer-version
// message for 1, nothing otherwise.
void ReportSerializedFileLoadError(const char* path, int32_t code);

// The class record of a stored persistent type ID: none for -1, the registry's placeholder for
// an ID no class registered.
const TypeRecord* FindStoredClass(int32_t persistentTypeID);
