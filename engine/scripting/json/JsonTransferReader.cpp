#include "engine/scripting/json/JsonTransferReader.h"

#include <cmath>
#include <cstring>
#include <rapidjson/document.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/HexEncoding.h"
#include "engine/core/text/StringCompare.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/text/StringToNumber.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/json/JsonStyleMembers.h"
#include "engine/serialize/FieldRenameRegistry.h"

struct JsonTransferReader::Document
{
    rapidjson::Document document;
};

namespace
{
constexpr unsigned kJsonReaderParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag;

// Nesting depth of the text's objects and arrays, counted outside strings; stops early once
// the limit is passed.
bool JsonTextNestsTooDeep(const char* text)
{
    int depth = 0;
    bool inString = false;
    for (const char* p = text; *p; ++p)
    {
        const char c = *p;
        if (inString)
        {
            if (c == '\\' && p[1])
                ++p;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > kJsonMaxNestingDepth)
                return true;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return false;
}

// A number's double to unsigned 32 bits, truncated toward zero and saturated.
uint32_t JsonNumberToUnsigned(double number)
{
    if (std::isnan(number) || number <= 0.0)
        return 0;
    if (number >= 4294967295.0)
        return 4294967295u;
    return static_cast<uint32_t>(number);
}

TextSpan JsonStringSpan(const rapidjson::Value& value)
{
    return TextSpan(value.GetString(), value.GetStringLength());
}

// Exactly 16 hexadecimal digits, least significant byte first; anything else is refused.
bool HexStringToBytes(const rapidjson::Value& value, uint64_t& result)
{
    uint8_t bytes[8];
    if (!value.IsString() || value.GetStringLength() != 16 || !DecodeHex(value.GetString(), 8, bytes))
        return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    result = bits;
    return true;
}
}

const char* GetJsonParseErrorMessage(int code)
{
    static const char* const kMessages[] = {
        "No error.",
        "The document is empty.",
        "The document root must not follow by other values.",
        "Invalid value.",
        "Missing a name for object member.",
        "Missing a colon after a name of object member.",
        "Missing a comma or '}' after an object member.",
        "Missing a comma or ']' after an array element.",
        "Incorrect hex digit after \\u escape in string.",
        "The surrogate pair in string is invalid.",
        "Invalid escape character in string.",
        "Missing a closing quotation mark in string.",
        "Invalid encoding in string.",
        "Number too big to be stored in double.",
        "Miss fraction part in number.",
        "Miss exponent in number.",
        "Terminate parsing due to Handler error.",
        "Unspecific syntax error.",
    };
    if (code < 0 || code >= static_cast<int>(sizeof(kMessages) / sizeof(kMessages[0])))
        return "Unknown error.";
    return kMessages[code];
}

JsonTransferReader::JsonTransferReader(char* text, JsonParseMode mode, uint32_t optionFlags)
    : m_Flags(optionFlags), m_Document(std::make_unique<Document>())
{
    m_Levels.reserve(64);
    m_Levels.push_back({-1, 0});
    rapidjson::Document& document = m_Document->document;
    if (JsonTextNestsTooDeep(text))
        m_ParseError = rapidjson::kParseErrorTermination;
    else
    {
        if (mode == JsonParseMode::kInSitu)
            document.ParseInsitu<kJsonReaderParseFlags>(text);
        else
            document.Parse<kJsonReaderParseFlags>(text);
        m_ParseError = document.GetParseError();
    }
    if (m_ParseError != 0)
        document.SetNull();
    m_Current = &document;
}

JsonTransferReader::~JsonTransferReader() = default;

bool JsonTransferReader::IsRootObject() const
{
    return m_Document->document.IsObject();
}

const rapidjson::Value* JsonTransferReader::FindMember(const char* typeName, const rapidjson::Value& parent, const char* name) const
{
    if (!parent.IsObject())
        return nullptr;
    rapidjson::Value::ConstMemberIterator it = parent.FindMember(name);
    if (it != parent.MemberEnd())
        return &it->value;
    const FieldRenameRegistry* renames = GetFieldRenameRegistry();
    if (typeName == nullptr || renames == nullptr)
        return nullptr;
    // Old names are tried in ascending byte order: of the members under an old name, the one
    // with the least name wins, the first of equal names.
    const rapidjson::Value* found = nullptr;
    const char* foundName = nullptr;
    for (it = parent.MemberBegin(); it != parent.MemberEnd(); ++it)
    {
        const char* memberName = it->name.GetString();
        if ((foundName == nullptr || std::strcmp(memberName, foundName) < 0) && renames->IsOldName(typeName, name, memberName))
        {
            found = &it->value;
            foundName = memberName;
        }
    }
    return found;
}

bool JsonTransferReader::BeginRead(const char* name, uint32_t metaFlags, ReadScope& scope)
{
    m_Found = false;
    scope.parent = m_Current;
    scope.typeName = m_TypeName;
    if ((metaFlags & kMetaDontSave) && (m_Flags & kJsonSkipDontSaveFields))
        return false;
    if (m_Current == nullptr || !m_Current->IsObject())
        return false;
    const rapidjson::Value* member = FindMember(m_TypeName, *m_Current, name);
    if (member == nullptr)
        return false;
    m_Current = member;
    m_Levels.push_back({-1, metaFlags | TopMetaFlags()});
    scope.found = true;
    return true;
}

void JsonTransferReader::EndRead(const ReadScope& scope)
{
    if (scope.found)
        m_Levels.pop_back();
    m_Current = scope.parent;
    m_TypeName = scope.typeName;
    m_Found = scope.found;
}

int64_t JsonTransferReader::CurrentArraySize()
{
    if (m_Current->IsNull())
        return 0;
    if (!m_Current->IsArray())
    {
        ErrorString("Unexpected node type.");
        return -1;
    }
    return m_Current->Size();
}

void JsonTransferReader::EnterArrayElement(const rapidjson::Value* arrayNode, int64_t index)
{
    m_Current = &(*arrayNode)[static_cast<rapidjson::SizeType>(index)];
    // Each element looks its own version up.
    m_Levels.back().version = -1;
}

int32_t JsonTransferReader::GetVersion()
{
    Level& level = m_Levels.back();
    if (level.version != -1)
        return level.version;
    int32_t version = 1;
    if (m_Current != nullptr && m_Current->IsObject())
    {
        rapidjson::Value::ConstMemberIterator it = m_Current->FindMember("serializedVersion");
        if (it != m_Current->MemberEnd())
        {
            const rapidjson::Value& value = it->value;
            if (value.IsInt())
                version = value.GetInt();
            else if (value.IsNumber())
                version = static_cast<int32_t>(JsonNumberToUnsigned(value.GetDouble()));
            else if (value.IsString())
                version = StringToInt(JsonStringSpan(value));
            else
                version = 0;
        }
    }
    level.version = version;
    return version;
}

// Scalars.

#define JSON_READER_KIND(Type) \
    void JsonTransferReader::Transfer(Type& value, const char* name, uint32_t metaFlags) \
    { \
        ReadScope scope; \
        if (BeginRead(name, metaFlags, scope)) \
            ReadCurrent(value); \
        EndRead(scope); \
    }

JSON_READER_KIND(int8_t)
JSON_READER_KIND(int16_t)
JSON_READER_KIND(int32_t)
JSON_READER_KIND(int64_t)
JSON_READER_KIND(uint8_t)
JSON_READER_KIND(uint16_t)
JSON_READER_KIND(uint32_t)
JSON_READER_KIND(uint64_t)
JSON_READER_KIND(float)
JSON_READER_KIND(double)
JSON_READER_KIND(bool)
JSON_READER_KIND(core::string)
JSON_READER_KIND(Vector2f)
JSON_READER_KIND(Vector3f)
JSON_READER_KIND(Vector4f)
JSON_READER_KIND(Quaternionf)
JSON_READER_KIND(ColorRGBAf)
JSON_READER_KIND(ColorRGBA32)
JSON_READER_KIND(Vector2Int)
JSON_READER_KIND(Vector3Int)
JSON_READER_KIND(Rectf)
JSON_READER_KIND(RectIntStorage)
JSON_READER_KIND(AABB)
JSON_READER_KIND(BoundsInt)
JSON_READER_KIND(Matrix4x4f)
JSON_READER_KIND(BitField)
JSON_READER_KIND(PropertyName)
JSON_READER_KIND(Keyframe)
JSON_READER_KIND(AnimationCurve)
JSON_READER_KIND(Gradient)
JSON_READER_KIND(RectOffsetValue)
JSON_READER_KIND(JsonObjectReference)
JSON_READER_KIND(JsonStyleReference)
JSON_READER_KIND(GUIStyleStateFieldValue)
JSON_READER_KIND(GUIStyleFieldValue)

#undef JSON_READER_KIND

namespace
{
// Signed 32-bit and narrower: the value's low bits.
int32_t JsonNodeToSignedBits(const rapidjson::Value& node)
{
    if (node.IsInt())
        return node.GetInt();
    if (node.IsNumber())
        return static_cast<int32_t>(JsonNumberToUnsigned(node.GetDouble()));
    if (node.IsString())
        return StringToInt(JsonStringSpan(node));
    return 0;
}

uint32_t JsonNodeToUnsignedBits(const rapidjson::Value& node, bool asBoolean, bool booleansAllowed)
{
    if (node.IsUint())
        return node.GetUint();
    if (node.IsNumber())
        return JsonNumberToUnsigned(node.GetDouble());
    if (node.IsString())
    {
        if (asBoolean)
        {
            if (CompareCaseInsensitive(node.GetString(), "true") == 0)
                return 1;
            if (CompareCaseInsensitive(node.GetString(), "false") == 0)
                return 0;
        }
        return static_cast<uint32_t>(StringToInt(JsonStringSpan(node)));
    }
    if (node.IsBool() && asBoolean && booleansAllowed)
        return node.IsTrue() ? 1 : 0;
    return 0;
}
}

void JsonTransferReader::ReadCurrent(int8_t& value)
{
    m_TypeName = "SInt8";
    value = static_cast<int8_t>(JsonNodeToSignedBits(*m_Current));
}

void JsonTransferReader::ReadCurrent(int16_t& value)
{
    m_TypeName = "SInt16";
    value = static_cast<int16_t>(JsonNodeToSignedBits(*m_Current));
}

void JsonTransferReader::ReadCurrent(int32_t& value)
{
    m_TypeName = "int";
    value = JsonNodeToSignedBits(*m_Current);
}

void JsonTransferReader::ReadCurrent(uint8_t& value)
{
    m_TypeName = "UInt8";
    value = static_cast<uint8_t>(JsonNodeToUnsignedBits(*m_Current, TopMetaFlags() & kMetaIntegerAsBoolean, true));
}

void JsonTransferReader::ReadCurrent(uint16_t& value)
{
    m_TypeName = "UInt16";
    value = static_cast<uint16_t>(JsonNodeToUnsignedBits(*m_Current, TopMetaFlags() & kMetaIntegerAsBoolean, false));
}

void JsonTransferReader::ReadCurrent(uint32_t& value)
{
    m_TypeName = "unsigned int";
    value = JsonNodeToUnsignedBits(*m_Current, TopMetaFlags() & kMetaIntegerAsBoolean, false);
}

void JsonTransferReader::ReadCurrent(int64_t& value)
{
    m_TypeName = "SInt64";
    const rapidjson::Value& node = *m_Current;
    if (TopMetaFlags() & kMetaHexInteger64)
    {
        uint64_t bits;
        if (HexStringToBytes(node, bits))
            value = static_cast<int64_t>(bits);
    }
    else if (node.IsInt64())
        value = node.GetInt64();
    else if (node.IsNumber())
        value = JsonNumberToUnsigned(node.GetDouble());
    else if (node.IsString())
        value = StringToInt64(JsonStringSpan(node));
}

void JsonTransferReader::ReadCurrent(uint64_t& value)
{
    m_TypeName = "UInt64";
    const rapidjson::Value& node = *m_Current;
    if (TopMetaFlags() & kMetaHexInteger64)
        HexStringToBytes(node, value);
    else if (node.IsUint64())
        value = node.GetUint64();
    else if (node.IsNumber())
        value = JsonNumberToUnsigned(node.GetDouble());
    else if (node.IsString())
        value = static_cast<uint64_t>(StringToInt64(JsonStringSpan(node)));
}

void JsonTransferReader::ReadCurrent(float& value)
{
    m_TypeName = "float";
    const rapidjson::Value& node = *m_Current;
    if (node.IsNumber())
        value = static_cast<float>(node.GetDouble());
    else if (node.IsString())
        value = StringToFloat(node.GetString());
    else
        value = 0.0f;
}

void JsonTransferReader::ReadCurrent(double& value)
{
    m_TypeName = "double";
    const rapidjson::Value& node = *m_Current;
    if (node.IsNumber())
        value = node.GetDouble();
    else if (node.IsString())
        value = StringToFloat(node.GetString());
    else
        value = 0.0;
}

void JsonTransferReader::ReadCurrent(bool& value)
{
    m_TypeName = "bool";
    const rapidjson::Value& node = *m_Current;
    if (node.IsNumber())
        value = node.GetDouble() != 0.0;
    else if (node.IsString())
        value = CompareCaseInsensitive(node.GetString(), "true") == 0;
    else if (node.IsBool())
        value = node.IsTrue();
    else
        value = false;
}

void JsonTransferReader::ReadCurrent(core::string& value)
{
    m_TypeName = "string";
    const rapidjson::Value& node = *m_Current;
    if (node.IsInt())
        value = IntToString(node.GetInt());
    else if (node.IsUint())
        value = UnsignedIntToString(node.GetUint());
    else if (node.IsInt64())
        value = Int64ToString(node.GetInt64());
    else if (node.IsUint64())
        value = UInt64ToString(node.GetUint64());
    else if (node.IsNumber())
        value = DoubleToString(node.GetDouble());
    else if (node.IsString())
        value = core::string(node.GetString(), node.GetStringLength());
    else if (node.IsBool())
        value = node.IsTrue() ? "true" : "false";
    else
        value = core::string();
}

// Composite values: members are named reads inside the value's own object, keyed for renames
// by its type name.

void JsonTransferReader::ReadCurrent(Vector2f& value)
{
    m_TypeName = "Vector2f";
    m_Levels.back().metaFlags |= kMetaVectorLayout;
    Transfer(value.x, "x");
    Transfer(value.y, "y");
}

void JsonTransferReader::ReadCurrent(Vector3f& value)
{
    m_TypeName = "Vector3f";
    m_Levels.back().metaFlags |= kMetaVectorLayout;
    Transfer(value.x, "x");
    Transfer(value.y, "y");
    Transfer(value.z, "z");
}

void JsonTransferReader::ReadCurrent(Vector4f& value)
{
    m_TypeName = "Vector4f";
    m_Levels.back().metaFlags |= kMetaVectorLayout;
    Transfer(value.x, "x");
    Transfer(value.y, "y");
    Transfer(value.z, "z");
    Transfer(value.w, "w");
}

void JsonTransferReader::ReadCurrent(Quaternionf& value)
{
    m_TypeName = "Quaternionf";
    m_Levels.back().metaFlags |= kMetaVectorLayout;
    Transfer(value.x, "x");
    Transfer(value.y, "y");
    Transfer(value.z, "z");
    Transfer(value.w, "w");
}

void JsonTransferReader::ReadCurrent(ColorRGBAf& value)
{
    m_TypeName = "ColorRGBA";
    m_Levels.back().metaFlags |= kMetaVectorLayout;
    Transfer(value.r, "r", 1);
    Transfer(value.g, "g", 1);
    Transfer(value.b, "b", 1);
    Transfer(value.a, "a", 1);
}

void JsonTransferReader::ReadCurrent(ColorRGBA32& value)
{
    m_TypeName = "ColorRGBA";
    Transfer(value.r, "r");
    Transfer(value.g, "g");
    Transfer(value.b, "b");
    Transfer(value.a, "a");
}

void JsonTransferReader::ReadCurrent(Vector2Int& value)
{
    m_TypeName = "int2_storage";
    m_Levels.back().metaFlags |= kMetaVectorLayout;
    Transfer(value.x, "x");
    Transfer(value.y, "y");
}

void JsonTransferReader::ReadCurrent(Vector3Int& value)
{
    m_TypeName = "int3_storage";
    m_Levels.back().metaFlags |= kMetaVectorLayout;
    Transfer(value.x, "x");
    Transfer(value.y, "y");
    Transfer(value.z, "z");
}

void JsonTransferReader::ReadCurrent(Rectf& value)
{
    m_TypeName = "Rectf";
    m_DeclaredVersion = 2;
    Transfer(value.x, "x");
    Transfer(value.y, "y");
    Transfer(value.width, "width");
    Transfer(value.height, "height");
}

void JsonTransferReader::ReadCurrent(RectIntStorage& value)
{
    m_TypeName = "RectInt";
    Transfer(value.x, "x");
    Transfer(value.y, "y");
    Transfer(value.width, "width");
    Transfer(value.height, "height");
}

void JsonTransferReader::ReadCurrent(AABB& value)
{
    m_TypeName = "AABB";
    Transfer(value.m_Center, "m_Center");
    Transfer(value.m_Extent, "m_Extent");
}

void JsonTransferReader::ReadCurrent(BoundsInt& value)
{
    m_TypeName = "BoundsInt";
    Transfer(value.m_Position, "m_Position");
    Transfer(value.m_Size, "m_Size");
}

void JsonTransferReader::ReadCurrent(Matrix4x4f& value)
{
    m_TypeName = "Matrix4x4f";
    static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                           "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    for (int i = 0; i < 16; ++i)
        Transfer(value.Get(i / 4, i % 4), kNames[i]);
}

void JsonTransferReader::ReadCurrent(BitField& value)
{
    m_TypeName = "BitField";
    m_DeclaredVersion = 2;
    Transfer(value.m_Bits, "m_Bits", 0x400001);
    // Masks stored before version 2 had bit 5 stand for the upper sixteen bits as well.
    if (GetVersion() == 1 && (value.m_Bits & 0x20))
        value.m_Bits |= 0xFFFF0000u;
}

void JsonTransferReader::ReadCurrent(PropertyName& value)
{
    m_TypeName = "string";
    core::string id;
    Transfer(id, "id");
    value.id = StringToInt(id);
}

void JsonTransferReader::ReadCurrent(Keyframe& value)
{
    m_TypeName = "Keyframe";
    m_DeclaredVersion = 3;
    value.Transfer(*this);
}

void JsonTransferReader::ReadCurrent(AnimationCurve& value)
{
    m_TypeName = "AnimationCurve";
    m_DeclaredVersion = 2;
    value.Transfer(*this);   // ends with the evaluation cache reset
}

namespace
{
// Gradient's own member walk, with the key colours read by the stored version.
struct GradientJsonReadVisitor
{
    JsonTransferReader& reader;
    int32_t version;

    void Transfer(ColorRGBAf& key, const char* name, uint32_t)
    {
        if (version >= 2)
        {
            reader.Transfer(key, name, 1);
            return;
        }
        ColorRGBA32 bytes(key);
        reader.Transfer(bytes, name, 1);
        if (reader.LastReadFound())
            key = ColorRGBAf(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
    }
    template<class T>
    void Transfer(T& value, const char* name, uint32_t = 0) { reader.Transfer(value, name, 1); }
};
}

void JsonTransferReader::ReadCurrent(Gradient& value)
{
    m_TypeName = "Gradient";
    m_DeclaredVersion = 2;
    GradientJsonReadVisitor visitor{*this, GetVersion()};
    value.Transfer(visitor);
    value.ValidateColorKeys();
    value.ValidateAlphaKeys();
}

void JsonTransferReader::ReadCurrent(RectOffsetValue& value)
{
    m_TypeName = "RectOffset";
    Transfer(value.left, "m_Left");
    Transfer(value.right, "m_Right");
    Transfer(value.top, "m_Top");
    Transfer(value.bottom, "m_Bottom");
}

void JsonTransferReader::ReadCurrent(JsonObjectReference& value)
{
    m_TypeName = "PPtr<$>";
    int32_t fileID = 0;
    int64_t pathID = 0;
    Transfer(fileID, "m_FileID", 0x800001);
    Transfer(pathID, "m_PathID", 0x800001);
    value.instanceID = (m_Flags & kJsonPersistentIdentifiers) ? SerializedObjectIdentifierToInstanceID(fileID, pathID) : fileID;
}

void JsonTransferReader::ReadCurrent(JsonStyleReference& value)
{
    m_TypeName = value.typeName;
    // A present reference without its member names nothing.
    value.instanceID = 0;
    Transfer(value.instanceID, "instanceID");
}

void JsonTransferReader::ReadCurrent(GUIStyleStateFieldValue& value)
{
    m_TypeName = "GUIStyleState";
    TransferJsonStyleState(*this, value);
}

void JsonTransferReader::ReadCurrent(GUIStyleFieldValue& value)
{
    m_TypeName = "GUIStyle";
    TransferJsonStyle(*this, value);
}

void TempJsonTransferReaderDelete::operator()(JsonTransferReader* reader) const
{
    REDER_DELETE(reader, kMemTempAlloc);
}

TempJsonTransferReader ParseJsonDocument(char* text, core::string& error, uint32_t extraFlags)
{
    TempJsonTransferReader reader(REDER_NEW(JsonTransferReader, kMemTempAlloc)(text, JsonParseMode::kInSitu, extraFlags | kJsonUtilityFlags));
    if (reader->GetParseErrorCode() != 0)
    {
        error = FormatString("JSON parse error: %s", GetJsonParseErrorMessage(reader->GetParseErrorCode()));
        return nullptr;
    }
    if (!reader->IsRootObject())
    {
        error = "JSON must represent an object type.";
        return nullptr;
    }
    return reader;
}
