#include "engine/core/string/CommonStrings.h"
#include <cstdint>
#include <cstring>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"

namespace
{
// Back to back, each followed by a zero; the literal's own terminator is the empty text.
constexpr char kCommonStringsBlock[] =
    "AABB\0AnimationClip\0AnimationCurve\0AnimationState\0Array\0Base\0BitField\0bitset\0bool\0"
    "char\0ColorRGBA\0Component\0data\0deque\0double\0dynamic_array\0FastPropertyName\0first\0"
    "float\0Font\0GameObject\0Generic Mono\0GradientNEW\0GUID\0GUIStyle\0int\0list\0long long\0map\0"
    "Matrix4x4f\0MdFour\0MonoBehaviour\0MonoScript\0m_ByteSize\0m_Curve\0m_EditorClassIdentifier\0"
    "m_EditorHideFlags\0m_Enabled\0m_ExtensionPtr\0m_GameObject\0m_Index\0m_IsArray\0m_IsStatic\0"
    "m_MetaFlag\0m_Name\0m_ObjectHideFlags\0m_PrefabInternal\0m_PrefabParentObject\0m_Script\0"
    "m_StaticEditorFlags\0m_Type\0m_Version\0Object\0pair\0PPtr<Component>\0PPtr<GameObject>\0"
    "PPtr<Material>\0PPtr<MonoBehaviour>\0PPtr<MonoScript>\0PPtr<Object>\0PPtr<Prefab>\0"
    "PPtr<Sprite>\0PPtr<TextAsset>\0PPtr<Texture>\0PPtr<Texture2D>\0PPtr<Transform>\0Prefab\0"
    "Quaternionf\0Rectf\0RectInt\0RectOffset\0second\0set\0short\0size\0SInt16\0SInt32\0SInt64\0"
    "SInt8\0staticvector\0string\0TextAsset\0TextMesh\0Texture\0Texture2D\0Transform\0TypelessData\0"
    "UInt16\0UInt32\0UInt64\0UInt8\0unsigned int\0unsigned long long\0unsigned short\0vector\0"
    "Vector2f\0Vector3f\0Vector4f\0m_ScriptingClassIdentifier\0Gradient\0Type*\0int2_storage\0"
    "int3_storage\0BoundsInt\0m_CorrespondingSourceObject\0m_PrefabInstance\0m_PrefabAsset\0";
static_assert(sizeof(kCommonStringsBlock) == kCommonStringsBlockSize);

constexpr uint32_t kCommonBucketCount = 21;

// 32-bit FNV-1a over the text's bytes.
uint32_t HashCommonString(const char* text, size_t length)
{
    uint32_t hash = 0x811C9DC5u;
    for (size_t i = 0; i < length; i++)
        hash = (hash ^ uint8_t(text[i])) * 0x01000193u;
    return hash;
}

CommonStringTable* s_Table = nullptr;

void InitializeCommonStringsCallback(void*)
{
    InitializeCommonStrings(kMemString);
}

void CleanupCommonStringsCallback(void*)
{
    CleanupCommonStrings();
}

RuntimeInitializeAndCleanup s_CommonStringsInitialization(InitializeCommonStringsCallback, CleanupCommonStringsCallback, -1);
} // namespace

struct CommonStringTable
{
    struct Entry
    {
        uint32_t hash;
        const char* text;
    };

    explicit CommonStringTable(MemLabelId tableLabel) : label(tableLabel)
    {
        for (dynamic_array<Entry>& bucket : buckets)
            bucket.set_memory_label(tableLabel);
    }

    MemLabelId label;
    dynamic_array<Entry> buckets[kCommonBucketCount];
};

const char* GetCommonStringsBlock()
{
    return kCommonStringsBlock;
}

const char* GetCommonEmptyString()
{
    return kCommonStringsBlock + kCommonStringsBlockSize - 1;
}

bool IsCommonString(const char* text)
{
    auto address = reinterpret_cast<uintptr_t>(text);
    auto begin = reinterpret_cast<uintptr_t>(kCommonStringsBlock);
    return address >= begin && address < begin + kCommonStringsBlockSize;
}

void InitializeCommonStrings(MemLabelId label)
{
    if (s_Table != nullptr)
        return;
    auto* table = REDER_NEW(CommonStringTable, kMemString)(label);
    for (const char* text = kCommonStringsBlock; text < kCommonStringsBlock + kCommonStringsBlockSize; text += std::strlen(text) + 1)
    {
        const uint32_t hash = HashCommonString(text, std::strlen(text));
        table->buckets[hash % kCommonBucketCount].push_back({hash, text});
    }
    for (dynamic_array<CommonStringTable::Entry>& bucket : table->buckets)
        bucket.shrink_to_fit();
    s_Table = table;
}

void CleanupCommonStrings()
{
    REDER_DELETE(s_Table, kMemString);
    s_Table = nullptr;
}

const CommonStringTable* GetCommonStringTable()
{
    return s_Table;
}

const char* FindCommonString(const CommonStringTable* table, const char* text)
{
    if (text == nullptr)
        return nullptr;
    return FindCommonString(table, text, std::strlen(text));
}

const char* FindCommonString(const CommonStringTable* table, const char* text, size_t length)
{
    if (text == nullptr || table == nullptr)
        return nullptr;
    if (IsCommonString(text) && length < size_t(GetCommonEmptyString() - text) + 1 && text[length] == '\0')
        return text;
    const uint32_t hash = HashCommonString(text, length);
    for (const CommonStringTable::Entry& entry : table->buckets[hash % kCommonBucketCount])
        if (entry.hash == hash && std::strlen(entry.text) == length && std::memcmp(entry.text, text, length) == 0)
            return entry.text;
    return nullptr;
}
