// The JSON-reading transfer: named typed reads over a parsed JSON document. It is tolerant:
// an absent member leaves the destination as it was, a member of the wrong kind gives a defined
// default, numbers may come as strings and strings may receive numbers.
#pragma once
#include <cstdint>
#include <memory>
#include <rapidjson/fwd.h>
#include "engine/scripting/json/JsonTransferWriter.h"

enum class JsonParseMode
{
    kInSitu,   // the text is decoded in place and must outlive the reader
    kCopy,     // the text is only read; every string is copied into the document
};

// Documents nested deeper are refused before parsing: destroying one recurses per level.
constexpr int kJsonMaxNestingDepth = 512;

class JsonTransferReader
{
public:
    // Parses the whole text. A failed parse leaves an empty document and its library error code.
    JsonTransferReader(char* text, JsonParseMode mode, uint32_t optionFlags);
    ~JsonTransferReader();
    JsonTransferReader(const JsonTransferReader&) = delete;
    JsonTransferReader& operator=(const JsonTransferReader&) = delete;

    int GetParseErrorCode() const { return m_ParseError; }   // 0: parsed
    bool IsRootObject() const;
    uint32_t GetFlags() const { return m_Flags; }

    void Transfer(int8_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(int16_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(int32_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(int64_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(uint8_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(uint16_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(uint32_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(uint64_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(float& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(double& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(bool& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(core::string& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector2f& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector3f& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector4f& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Quaternionf& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(ColorRGBAf& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(ColorRGBA32& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector2Int& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector3Int& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Rectf& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(RectIntStorage& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(AABB& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(BoundsInt& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Matrix4x4f& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(BitField& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(PropertyName& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Keyframe& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(AnimationCurve& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Gradient& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(RectOffsetValue& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(JsonObjectReference& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(JsonStyleReference& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(GUIStyleStateFieldValue& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(GUIStyleFieldValue& value, const char* name, uint32_t metaFlags = 0);

    template<class T>
    void Transfer(dynamic_array<T>& array, const char* name, uint32_t metaFlags = 0) { TransferArray(array, name, metaFlags); }

    // JSON null empties the array; a member that is not an array logs "Unexpected node type."
    // and leaves it; an array of n elements resizes it to n and reads every element.
    template<class T>
    void TransferArray(dynamic_array<T>& array, const char* name, uint32_t metaFlags = 0)
    {
        ReadScope scope;
        if (BeginRead(name, metaFlags, scope))
        {
            m_TypeName = "vector";
            const int64_t count = CurrentArraySize();
            if (count >= 0)
            {
                array.resize_initialized(static_cast<size_t>(count));
                const rapidjson::Value* arrayNode = m_Current;
                for (int64_t i = 0; i < count; ++i)
                {
                    EnterArrayElement(arrayNode, i);
                    ReadCurrent(array[static_cast<size_t>(i)]);
                }
            }
        }
        EndRead(scope);
    }

    // Fills the object's serialized fields from the current node, run from the script cache's
    // list when one is given, else from a list built for this call.
    void TransferManagedObject(System::Object* object, ManagedClass* klass, MonoScriptCache* scriptCache);

    bool LastReadFound() const { return m_Found; }
    // The "serializedVersion" of the value being read; 1 when it has none.
    int32_t GetVersion();
    void SetDeclaredVersion(int32_t version) { m_DeclaredVersion = version; }
    const char* GetCurrentTypeName() const { return m_TypeName; }

    // The member called name, else (with a type name) the first present of its old names.
    const rapidjson::Value* FindMember(const char* typeName, const rapidjson::Value& parent, const char* name) const;

    // For the managed-object reads: the node that member lookups start from.
    const rapidjson::Value* GetCurrentNode() const { return m_Current; }
    void SetCurrentNode(const rapidjson::Value* node, const char* typeName) { m_Current = node; m_TypeName = typeName; }

    // One named read in two halves, for values whose members are read elsewhere (script
    // objects' nested values): BeginRead looks the member up and, when present, makes it the
    // current node and pushes its level; EndRead restores the node and type name and sets the
    // found flag. Every BeginRead needs its EndRead.
    struct ReadScope
    {
        const rapidjson::Value* parent = nullptr;
        const char* typeName = nullptr;
        bool found = false;
    };
    bool BeginRead(const char* name, uint32_t metaFlags, ReadScope& scope);
    void EndRead(const ReadScope& scope);
    void SetCurrentTypeName(const char* typeName) { m_TypeName = typeName; }
    // Of the current node: 0 for null, the size of an array, and -1 (logged) for anything else.
    int64_t CurrentArraySize();
    void EnterArrayElement(const rapidjson::Value* arrayNode, int64_t index);

private:
    struct Level
    {
        int32_t version;
        uint32_t metaFlags;
    };
    struct Document;

    uint32_t TopMetaFlags() const { return m_Levels.back().metaFlags; }

    void ReadCurrent(int8_t& value);
    void ReadCurrent(int16_t& value);
    void ReadCurrent(int32_t& value);
    void ReadCurrent(int64_t& value);
    void ReadCurrent(uint8_t& value);
    void ReadCurrent(uint16_t& value);
    void ReadCurrent(uint32_t& value);
    void ReadCurrent(uint64_t& value);
    void ReadCurrent(float& value);
    void ReadCurrent(double& value);
    void ReadCurrent(bool& value);
    void ReadCurrent(core::string& value);
    void ReadCurrent(Vector2f& value);
    void ReadCurrent(Vector3f& value);
    void ReadCurrent(Vector4f& value);
    void ReadCurrent(Quaternionf& value);
    void ReadCurrent(ColorRGBAf& value);
    void ReadCurrent(ColorRGBA32& value);
    void ReadCurrent(Vector2Int& value);
    void ReadCurrent(Vector3Int& value);
    void ReadCurrent(Rectf& value);
    void ReadCurrent(RectIntStorage& value);
    void ReadCurrent(AABB& value);
    void ReadCurrent(BoundsInt& value);
    void ReadCurrent(Matrix4x4f& value);
    void ReadCurrent(BitField& value);
    void ReadCurrent(PropertyName& value);
    void ReadCurrent(Keyframe& value);
    void ReadCurrent(AnimationCurve& value);
    void ReadCurrent(Gradient& value);
    void ReadCurrent(RectOffsetValue& value);
    void ReadCurrent(JsonObjectReference& value);
    void ReadCurrent(JsonStyleReference& value);
    void ReadCurrent(GUIStyleStateFieldValue& value);
    void ReadCurrent(GUIStyleFieldValue& value);

    uint32_t m_Flags;
    int32_t m_DeclaredVersion = 0;
    const char* m_TypeName = nullptr;
    bool m_Found = false;
    const rapidjson::Value* m_Current = nullptr;
    dynamic_array<Level> m_Levels;
    int m_ParseError = 0;
    std::unique_ptr<Document> m_Document;
};

// The English text of a parse error code.
const char* GetJsonParseErrorMessage(int code);

// A reader in temporary memory, freed there.
struct TempJsonTransferReaderDelete
{
    void operator()(JsonTransferReader* reader) const;
};
using TempJsonTransferReader = std::unique_ptr<JsonTransferReader, TempJsonTransferReaderDelete>;

// Parses text (overwritten in place; it must outlive the reader) into a reader over a JSON
// object. Null on failure, with the error text set.
TempJsonTransferReader ParseJsonDocument(char* text, core::string& error, uint32_t extraFlags);
