#include "engine/scripting/json/JsonTransferWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/json/JsonStyleMembers.h"

namespace jsonwriter
{
// RapidJSON's base allocator over the engine's memory manager: the document, its value stack and
// the rendered text all live under the temporary label.
class JsonTempAllocator
{
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size) { return size != 0 ? REDER_MALLOC(kMemTempAlloc, size) : nullptr; }
    void* Realloc(void* original, size_t, size_t newSize)
    {
        if (newSize == 0)
        {
            Free(original);
            return nullptr;
        }
        return REDER_REALLOC(kMemTempAlloc, original, newSize);
    }
    static void Free(void* ptr)
    {
        if (ptr != nullptr)
            REDER_FREE(kMemTempAlloc, ptr);
    }
};

using JsonPoolAllocator = rapidjson::MemoryPoolAllocator<JsonTempAllocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonPoolAllocator, JsonTempAllocator>;
using JsonValue = JsonDocument::ValueType;
using JsonStringBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonTempAllocator>;
// RapidJSON's own defaults, which it keeps private.
constexpr size_t kPoolChunkCapacity = 64 * 1024;
constexpr size_t kParseStackCapacity = 1024;
} // namespace jsonwriter
using namespace jsonwriter;

struct JsonTransferWriter::Document
{
    struct OpenValue
    {
        OpenValue(JsonValue&& v, core::string&& n) : value(std::move(v)), name(std::move(n)) {}

        JsonValue value;
        core::string name; // under the string label
    };

    // Declared before the document, which holds pointers to them.
    JsonTempAllocator base;
    JsonPoolAllocator pool{kPoolChunkCapacity, &base};
    JsonDocument document{&pool, kParseStackCapacity, &base};
    // Named objects and the values being filled; the current value is the top, else the root.
    // Entries move when the stack grows, so no pointer into it is kept.
    dynamic_array<OpenValue> open{kMemTempAlloc};
    dynamic_array<uint32_t> metaFlags{kMemTempAlloc};

    JsonValue& Current() { return open.empty() ? static_cast<JsonValue&>(document) : open.back().value; }
    JsonValue& BelowTop() { return open.size() < 2 ? static_cast<JsonValue&>(document) : open[open.size() - 2].value; }

    void AppendToParent(JsonValue& parent, const char* name, JsonValue& value)
    {
        if (parent.IsArray())
            parent.PushBack(value, document.GetAllocator());
        else if (parent.IsObject())
            parent.AddMember(JsonValue(name, document.GetAllocator()), value, document.GetAllocator());
        else
            ErrorString("Unexpected node type.");
    }
};

JsonTransferWriter::JsonTransferWriter(uint32_t transferFlags)
    : m_Flags(transferFlags), m_Document(REDER_NEW(Document, kMemTempAlloc)())
{
    m_Document->document.SetObject();
    m_Document->open.reserve(64);
    m_Document->metaFlags.reserve(64);
    m_Document->metaFlags.push_back(0);
}

JsonTransferWriter::~JsonTransferWriter()
{
    REDER_DELETE(m_Document, kMemTempAlloc);
}

bool JsonTransferWriter::BeginValue(uint32_t metaFlags, bool array)
{
    if ((metaFlags & kMetaDontSave) && (m_Flags & kJsonSkipDontSaveFields))
        return false;
    Document& d = *m_Document;
    d.metaFlags.push_back(metaFlags | d.metaFlags.back());
    d.open.emplace_back(JsonValue(array ? rapidjson::kArrayType : rapidjson::kObjectType), core::string());
    return true;
}

void JsonTransferWriter::EndValue(const char* name)
{
    Document& d = *m_Document;
    d.AppendToParent(d.BelowTop(), name, d.open.back().value);
    d.open.pop_back();
    d.metaFlags.pop_back();
}

namespace
{
// Negative zero loses its sign; everything else is the library's shortest round-trip text.
void SetJsonWriterDouble(JsonValue& value, double number)
{
    value.SetDouble(number == 0.0 ? 0.0 : number);
}

void SetJsonWriterString(JsonValue& value, const char* chars, size_t size, JsonDocument& document)
{
    const char* nul = std::find(chars, chars + size, '\0');
    value.SetString(chars, static_cast<rapidjson::SizeType>(nul - chars), document.GetAllocator());
}
}

void UInt64ToHexBytes(uint64_t value, char (&digits)[17])
{
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i)
    {
        const uint8_t byte = static_cast<uint8_t>(value >> (8 * i));
        digits[2 * i] = kHex[byte >> 4];
        digits[2 * i + 1] = kHex[byte & 15];
    }
    digits[16] = '\0';
}

#define JSON_WRITER_SCALAR(Type, ...) \
    void JsonTransferWriter::Transfer(Type& value, const char* name, uint32_t metaFlags) \
    { \
        if (!BeginValue(metaFlags, false)) \
            return; \
        Document& d = *m_Document; \
        JsonValue& current = d.Current(); \
        __VA_ARGS__; \
        EndValue(name); \
    }

JSON_WRITER_SCALAR(int8_t, current.SetInt(value))
JSON_WRITER_SCALAR(int16_t, current.SetInt(value))
JSON_WRITER_SCALAR(int32_t, current.SetInt(value))
JSON_WRITER_SCALAR(uint16_t, current.SetUint(value))
JSON_WRITER_SCALAR(uint32_t, current.SetUint(value))
JSON_WRITER_SCALAR(float, SetJsonWriterDouble(current, static_cast<double>(value)))
JSON_WRITER_SCALAR(double, SetJsonWriterDouble(current, value))
JSON_WRITER_SCALAR(bool, current.SetBool(value))
JSON_WRITER_SCALAR(core::string, SetJsonWriterString(current, value.data(), value.size(), d.document))
JSON_WRITER_SCALAR(uint8_t,
    if (d.metaFlags.back() & kMetaIntegerAsBoolean) current.SetBool(value != 0); else current.SetUint(value))

JSON_WRITER_SCALAR(int64_t,
    if (d.metaFlags.back() & kMetaHexInteger64)
    {
        char digits[17];
        UInt64ToHexBytes(static_cast<uint64_t>(value), digits);
        current.SetString(digits, 16, d.document.GetAllocator());
    }
    else
        current.SetInt64(value))

JSON_WRITER_SCALAR(uint64_t,
    if (d.metaFlags.back() & kMetaHexInteger64)
    {
        char digits[17];
        UInt64ToHexBytes(value, digits);
        current.SetString(digits, 16, d.document.GetAllocator());
    }
    else
        current.SetUint64(value))

#undef JSON_WRITER_SCALAR

// Composite values: their members are nested transfers into the value's own object.
#define JSON_WRITER_COMPOSITE(Type, ExtraMeta, ...) \
    void JsonTransferWriter::Transfer(Type& value, const char* name, uint32_t metaFlags) \
    { \
        if (!BeginValue(metaFlags | (ExtraMeta), false)) \
            return; \
        __VA_ARGS__; \
        EndValue(name); \
    }

JSON_WRITER_COMPOSITE(Vector2f, kMetaVectorLayout, Transfer(value.x, "x"); Transfer(value.y, "y"))
JSON_WRITER_COMPOSITE(Vector3f, kMetaVectorLayout, Transfer(value.x, "x"); Transfer(value.y, "y"); Transfer(value.z, "z"))
JSON_WRITER_COMPOSITE(Vector4f, kMetaVectorLayout,
    Transfer(value.x, "x"); Transfer(value.y, "y"); Transfer(value.z, "z"); Transfer(value.w, "w"))
JSON_WRITER_COMPOSITE(Quaternionf, kMetaVectorLayout,
    Transfer(value.x, "x"); Transfer(value.y, "y"); Transfer(value.z, "z"); Transfer(value.w, "w"))
JSON_WRITER_COMPOSITE(ColorRGBAf, kMetaVectorLayout,
    Transfer(value.r, "r"); Transfer(value.g, "g"); Transfer(value.b, "b"); Transfer(value.a, "a"))
JSON_WRITER_COMPOSITE(ColorRGBA32, 0,
    Transfer(value.r, "r"); Transfer(value.g, "g"); Transfer(value.b, "b"); Transfer(value.a, "a"))
JSON_WRITER_COMPOSITE(Vector2Int, 0, Transfer(value.x, "x"); Transfer(value.y, "y"))
JSON_WRITER_COMPOSITE(Vector3Int, 0, Transfer(value.x, "x"); Transfer(value.y, "y"); Transfer(value.z, "z"))
JSON_WRITER_COMPOSITE(Rectf, 0,
    WriteSerializedVersion(2);
    Transfer(value.x, "x"); Transfer(value.y, "y"); Transfer(value.width, "width"); Transfer(value.height, "height"))
JSON_WRITER_COMPOSITE(RectIntStorage, 0,
    Transfer(value.x, "x"); Transfer(value.y, "y"); Transfer(value.width, "width"); Transfer(value.height, "height"))
JSON_WRITER_COMPOSITE(AABB, 0, Transfer(value.m_Center, "m_Center"); Transfer(value.m_Extent, "m_Extent"))
JSON_WRITER_COMPOSITE(BoundsInt, 0, Transfer(value.m_Position, "m_Position"); Transfer(value.m_Size, "m_Size"))
JSON_WRITER_COMPOSITE(BitField, 0, WriteSerializedVersion(2); Transfer(value.m_Bits, "m_Bits"))
JSON_WRITER_COMPOSITE(RectOffsetValue, 0,
    Transfer(value.left, "m_Left"); Transfer(value.right, "m_Right"); Transfer(value.top, "m_Top"); Transfer(value.bottom, "m_Bottom"))
JSON_WRITER_COMPOSITE(Keyframe, 0, WriteSerializedVersion(3); value.Transfer(*this))
JSON_WRITER_COMPOSITE(AnimationCurve, 0, WriteSerializedVersion(2); value.Transfer(*this))
JSON_WRITER_COMPOSITE(Gradient, 0, WriteSerializedVersion(2); value.Transfer(*this))

JSON_WRITER_COMPOSITE(Matrix4x4f, 0,
    static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                           "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    for (int i = 0; i < 16; ++i)
        Transfer(value.Get(i / 4, i % 4), kNames[i]))

JSON_WRITER_COMPOSITE(PropertyName, 0,
    core::string id = IntToString(value.id);
    Transfer(id, "id"))

// The instance ID itself, or with persistent identifiers the object's serialized file and path
// identifiers (both 0 for an object stored in no file).
JSON_WRITER_COMPOSITE(JsonObjectReference, 0,
    int32_t fileID = value.instanceID;
    int64_t pathID = 0;
    if (m_Flags & kJsonPersistentIdentifiers)
        InstanceIDToSerializedObjectIdentifier(value.instanceID, fileID, pathID);
    Transfer(fileID, "m_FileID", 0x800001);
    Transfer(pathID, "m_PathID", 0x800001))

JSON_WRITER_COMPOSITE(JsonStyleReference, 0, Transfer(value.instanceID, "instanceID"))
JSON_WRITER_COMPOSITE(GUIStyleStateFieldValue, 0, TransferJsonStyleState(*this, value))
JSON_WRITER_COMPOSITE(GUIStyleFieldValue, 0, TransferJsonStyle(*this, value))

#undef JSON_WRITER_COMPOSITE

void JsonTransferWriter::BeginNamedObject(const char* name)
{
    Document& d = *m_Document;
    d.open.emplace_back(JsonValue(rapidjson::kObjectType), core::string(name ? name : ""));
}

void JsonTransferWriter::EndNamedObject()
{
    Document& d = *m_Document;
    if (d.open.empty())
        return;
    Document::OpenValue& top = d.open.back();
    d.AppendToParent(d.BelowTop(), top.name.c_str(), top.value);
    d.open.pop_back();
}

void JsonTransferWriter::SetCurrentString(const char* text)
{
    Document& d = *m_Document;
    d.Current().SetString(text, static_cast<rapidjson::SizeType>(std::strlen(text)), d.document.GetAllocator());
}

void JsonTransferWriter::WriteSerializedVersion(int32_t version)
{
    core::string text = FormatString("%d", version);
    Transfer(text, "serializedVersion");
}

void JsonTransferWriter::OutputToString(core::string& output, uint32_t options) const
{
    // The writers take NaN and infinities (RAPIDJSON_WRITE_DEFAULT_FLAGS, set by the target).
    JsonTempAllocator base;
    JsonStringBuffer buffer(&base);
    const JsonValue& root = m_Document->document;
    if (options & 1)
    {
        rapidjson::PrettyWriter<JsonStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> writer(buffer, &base);
        writer.SetIndent(' ', 4);
        root.Accept(writer);
    }
    else
    {
        rapidjson::Writer<JsonStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> writer(buffer, &base);
        root.Accept(writer);
    }
    output = core::string(buffer.GetString(), buffer.GetSize(), output.get_memory_label());
}
