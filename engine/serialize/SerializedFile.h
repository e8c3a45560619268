// One opened serialized file: its header and metadata, parsed and checked into the records of
// SerializedFileRecords.h. Format versions 2 to 17 are read; the header is big-endian, the
// metadata and the objects are in the byte order the header gives.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/serialize/BlockCacheReader.h"
#include "engine/serialize/SerializedFileRecords.h"
#include "engine/serialize/StoredNameCache.h"

class CacheReaderBase;
class MetadataReader;
class Object;
class ResourceImage;
class TypeTree;

// Results of opening a file.
enum SerializedFileLoadResult : int32_t
{
    kSerializedFileOK = 0,
    kSerializedFileInvalid = -1,
    kSerializedFileNewerVersion = 1,
    kSerializedFileTooLarge = 2,
};

class SerializedFile
{
public:
    // Made with REDER_NEW under label, holding one reference; Release drops it.
    explicit SerializedFile(MemLabelId label);
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Any thread may drop a reference; the last one destroys and frees the file.
    void Release();

    static constexpr uint32_t kWholeSource = 0xFFFFFFFFu;

    // Takes the block source (made with REDER_NEW under the file's label). The file lies at
    // baseOffset of the source and may use size bytes of it. Reads and checks the header and the
    // metadata; on failure the result is reported and the file must be dropped.
    SerializedFileLoadResult OpenForReading(CacheReaderBase* source, uint32_t options, uint32_t baseOffset = 0, uint32_t size = kWholeSource);
    // Opens the file at path (as the file system resolves it) through a FileCacherRead.
    SerializedFileLoadResult OpenForReading(const char* path, uint32_t blockSize, bool readAhead, uint32_t options, uint32_t baseOffset = 0,
                                            uint32_t size = kWholeSource);
    // The header check and the metadata parse of an opened source.
    SerializedFileLoadResult ReadHeader();
    // Parses the metadata block; objectLimit is where object data must end. True on success.
    bool ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length, uint64_t objectLimit, bool swapped);
    // The index of a type record with the class, stripped flag and script type index, appended
    // when missing. A record is reused only when source is -1 or names the same class; a new one
    // takes a copy of the source's stored tree and hash when the source's hash is not zero.
    int32_t FindOrCreateStoredType(const TypeRecord* type, bool stripped, int16_t scriptTypeIndex, int32_t source);

    // Fills an existing object from the stored object under pathID: through the stored type tree
    // when it differs from the running class's tree or the file is big-endian, else through the
    // binary layout. False when the object is absent or cannot be read (a big-endian file without
    // type trees, reported once per file); the object is then left as it was.
    bool ReadObject(int64_t pathID, int32_t loadKind, bool persistent, const TypeTree*& storedTree, bool& readThroughTypeTree, Object& object);

    const dynamic_array<StoredTypeRecord>& GetTypes() const { return m_Types; }
    // The plan for reading the stored type's objects through its tree; null without a tree.
    TypeTreeReadPlan* GetReadPlan(int32_t typeIndex);
    dynamic_array<StoredTypeRecord>& GetTypes() { return m_Types; }
    const dynamic_array<ObjectEntry>& GetObjects() const { return m_Objects; }
    // Binary search on the path ID; null when absent.
    const ObjectEntry* FindObject(int64_t pathID) const;
    // Appends, in table order, the path IDs of the objects whose class can be made (has a factory).
    void CollectObjectIDs(dynamic_array<int64_t>& ids) const;
    const dynamic_array<ScriptTypeReference>& GetScriptTypes() const { return m_ScriptTypes; }
    const dynamic_array<ExternalReference>& GetExternalReferences() const { return m_ExternalReferences; }
    CacheReaderBase* GetBlockSource() const { return m_Source; }
    // Puts another block source in place (a bulk load's larger blocks) and returns the old one.
    CacheReaderBase* ReplaceBlockSource(CacheReaderBase* source)
    {
        m_KeptReader.Release();
        CacheReaderBase* old = m_Source;
        m_Source = source;
        return old;
    }
    // Loads the companion images that exist next to the file at path (the ".resG" and ".res"
    // files; the streamed ".resS" file is never loaded). Binary reads of objects see them.
    void LoadResourceImages(const char* path);
    // Null when the slot holds no image.
    const ResourceImage* GetResourceImage(int slot) const { return m_ResourceImages[slot]; }
    // The class record of the object's type record; null when the path ID is absent.
    const TypeRecord* GetObjectClass(int64_t pathID) const;
    // What producing the object needs: its class, the script its type names ((-1, 0) when
    // none) and the file's label. False when the path ID is absent.
    bool GetObjectCreationInfo(int64_t pathID, const TypeRecord*& type, ScriptTypeReference& script, MemLabelId& label) const;
    // Appends a file that objects of this file refer to; its local file ID is the new count.
    void AddExternalReference(const ExternalReference& reference) { m_ExternalReferences.push_back(reference); }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    // The label the file's objects are produced under; the file's own label until set (a scene
    // gives its level file its own label).
    void SetObjectMemoryLabel(MemLabelId label) { m_ObjectLabel = label; }
    MemLabelId GetObjectMemoryLabel() const { return m_ObjectLabel; }
    uint32_t GetBaseOffset() const { return m_BaseOffset; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsSwapped() const { return m_Swapped != 0; }
    bool HasTypeTrees() const { return m_HasTypeTrees != 0; }
    int32_t GetBuildTarget() const { return m_BuildTarget; }
    // Files loaded as streams stay open through the persistent manager's unused-files sweep.
    bool IsStream() const { return m_IsStream != 0; }
    void SetIsStream(bool stream) { m_IsStream = stream; }

private:
    bool ReadStoredType(StoredTypeRecord& record, uint32_t version, MetadataReader& reader, int32_t& rawClassID);
    bool ReadObjectEntries(uint32_t version, uint32_t dataOffset, uint64_t objectLimit, const dynamic_array<int32_t>& rawClassIDs,
                           MetadataReader& reader);
    bool ExtractScriptReference(const TypeTree& tree, const ObjectEntry& entry, int32_t& fileID, int64_t& pathID);
    bool CheckEngineVersion(const char* engineVersion);
    // Retypes objects stored under a replaced class ID or as the built-in resources' script class.
    void ApplyClassRemaps();
    // The class ID the objects of a stored type are retyped to; -1 when it stays.
    int32_t RemappedClassID(int32_t typeIndex);
    core::string GetPathName() const;

    dynamic_array<StoredTypeRecord> m_Types;
    std::atomic<int32_t> m_RefCount;
    MemLabelId m_Label;
    MemLabelId m_ObjectLabel;
    uint32_t m_BaseOffset;
    uint32_t m_SizeLimit;
    dynamic_array<ObjectEntry> m_Objects;
    uint8_t m_Swapped;
    uint8_t m_IsStream;
    uint8_t m_ReportedUnreadable;
    uint32_t m_Options;
    uint8_t m_HasTypeTrees;
    int32_t m_BuildTarget;
    dynamic_array<ScriptTypeReference> m_ScriptTypes;
    dynamic_array<ExternalReference> m_ExternalReferences;
    CacheReaderBase* m_Source;
    ResourceImage* m_ResourceImages[3];
    StoredNameCache m_NameCache;
    // The reader of the binary reads, kept between them with its block locked: a file's objects
    // follow one another in its blocks. A read nested in another reads with a reader of its own.
    BlockCacheReader m_KeptReader;
    int32_t m_ReadDepth = 0;
};

// Sources longer than this cannot be opened: offsets inside a file are 32-bit.
constexpr uint64_t kMaxSerializedFileSize = 0xFFFFFFFEull;

// Logs the failure of opening the file at path (length bytes long): "Unknown error ..." for -1,
// the newer-version message for 1, the size message for 2, nothing otherwise.
void ReportSerializedFileLoadError(const char* path, uint64_t length, int32_t code);
// Whether the object's class hosts a managed script object.
bool HasScriptHostAttribute(const Object& object);

// Logs that an object consumed another number of bytes than were stored for it. For an object
// that hosts a script the message names the script when the scripting bridge knows it.
void ReportLayoutMismatch(const TypeRecord* type, uint32_t storedSize, uint64_t readSize, const Object* object = nullptr);

// The class record of a stored persistent type ID: none for -1, the registry's placeholder for
// an ID no class registered.
const TypeRecord* FindStoredClass(int32_t persistentTypeID);
