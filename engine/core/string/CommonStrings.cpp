#include "engine/core/string/CommonStrings.h"
#include <cstdint>
#include <cstring>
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

// Open addressing, a quarter full: most texts that are not common end on their first probe.
constexpr uint32_t kCommonSlotCount = 512;

// From the length, the first bytes and the last ones: names that share a prefix ("PPtr<Tex...",
// "m_Prefab...") differ there, and no byte loop runs per lookup. Whole loads only: bytes stored
// one by one and read back as a word would stall.
uint32_t CommonSlotOf(const char* text, size_t length)
{
    uint64_t head;
    if (length >= 8)
    {
        uint64_t tail;
        std::memcpy(&head, text, 8);
        std::memcpy(&tail, text + length - 8, 8);
        head ^= tail >> 8;
    }
    else if (length >= 4)
    {
        uint32_t first, last;
        std::memcpy(&first, text, 4);
        std::memcpy(&last, text + length - 4, 4);
        head = first | uint64_t(last) << 32;
    }
    else
        head = uint8_t(text[0]) | uint32_t(uint8_t(text[length / 2])) << 8 | uint32_t(uint8_t(text[length - 1])) << 16;
    uint64_t mixed = (head ^ length) * 0x9E3779B97F4A7C15ull;
    return uint32_t(mixed >> 40) & (kCommonSlotCount - 1);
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
        const char* text; // null: a free slot
        size_t length;
    };

    explicit CommonStringTable(MemLabelId tableLabel) : label(tableLabel) {}

    MemLabelId label;
    Entry slots[kCommonSlotCount] = {};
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
    // The empty text, last in the block, is never looked up.
    for (const char* text = kCommonStringsBlock; text < GetCommonEmptyString(); text += std::strlen(text) + 1)
    {
        size_t length = std::strlen(text);
        uint32_t slot = CommonSlotOf(text, length);
        while (table->slots[slot].text != nullptr)
            slot = (slot + 1) & (kCommonSlotCount - 1);
        table->slots[slot] = {text, length};
    }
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
    if (length == 0)
        return GetCommonEmptyString();
    for (uint32_t slot = CommonSlotOf(text, length);; slot = (slot + 1) & (kCommonSlotCount - 1))
    {
        const CommonStringTable::Entry& entry = table->slots[slot];
        if (entry.text == nullptr)
            return nullptr;
        if (entry.length == length && std::memcmp(entry.text, text, length) == 0)
            return entry.text;
    }
}
