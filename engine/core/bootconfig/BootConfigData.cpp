#include "engine/core/bootconfig/BootConfigData.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"

// Nodes are allocated with the system allocator: the store is filled before the engine's
// memory manager is set up for the main thread. The text follows each node inline.
struct BootConfigData::ValueNode
{
    ValueNode* next;
    char* Text() { return reinterpret_cast<char*>(this + 1); }
};

struct BootConfigData::KeyNode
{
    KeyNode* next;
    ValueNode* firstValue;
    uint64_t nameLength;
    char* Name() { return reinterpret_cast<char*>(this + 1); }
};

namespace
{
// Files up to this size are read into a buffer on the stack.
constexpr uint64_t kStackFileBytes = 1998;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsWhiteSpace(char c) { return IsBlank(c) || IsLineEnd(c); }
char ToLowerASCII(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

bool NamesEqual(const char* a, uint64_t aLength, const char* b, uint64_t bLength)
{
    if (aLength != bLength)
        return false;
    for (uint64_t i = 0; i < aLength; ++i)
    {
        if (ToLowerASCII(a[i]) != ToLowerASCII(b[i]))
            return false;
    }
    return true;
}

void* AllocateNode(size_t headerSize, const char* text, uint64_t length)
{
    char* block = static_cast<char*>(std::malloc(headerSize + length + 1));
    if (block == nullptr)
    {
        FatalErrorString("Out of memory while reading the boot configuration");
        std::abort();
    }
    std::memcpy(block + headerSize, text, length);
    block[headerSize + length] = 0;
    return block;
}
}

BootConfigData::~BootConfigData()
{
    RemoveAll();
}

BootConfigData::KeyNode* BootConfigData::FindKey(const char* key, uint64_t keyLength) const
{
    for (KeyNode* node = m_FirstKey; node != nullptr; node = node->next)
    {
        if (NamesEqual(node->Name(), node->nameLength, key, keyLength))
            return node;
    }
    return nullptr;
}

BootConfigData::KeyNode* BootConfigData::FindOrAddKey(const char* key, uint64_t keyLength)
{
    KeyNode** link = &m_FirstKey;
    for (; *link != nullptr; link = &(*link)->next)
    {
        if (NamesEqual((*link)->Name(), (*link)->nameLength, key, keyLength))
            return *link;
    }
    KeyNode* node = static_cast<KeyNode*>(AllocateNode(sizeof(KeyNode), key, keyLength));
    node->next = nullptr;
    node->firstValue = nullptr;
    node->nameLength = keyLength;
    *link = node;
    return node;
}

void BootConfigData::AppendValue(KeyNode* node, const char* value, uint64_t valueLength)
{
    ValueNode** link = &node->firstValue;
    while (*link != nullptr)
        link = &(*link)->next;
    ValueNode* valueNode = static_cast<ValueNode*>(AllocateNode(sizeof(ValueNode), value, valueLength));
    valueNode->next = nullptr;
    *link = valueNode;
}

void BootConfigData::FreeValues(KeyNode* node)
{
    ValueNode* value = node->firstValue;
    while (value != nullptr)
    {
        ValueNode* next = value->next;
        std::free(value);
        value = next;
    }
    node->firstValue = nullptr;
}

bool BootConfigData::Contains(const char* key) const
{
    return FindKey(key, std::strlen(key)) != nullptr;
}

const char* BootConfigData::ValueAt(const char* key, int32_t index) const
{
    const KeyNode* node = FindKey(key, std::strlen(key));
    if (node == nullptr || index < 0)
        return nullptr;
    ValueNode* value = node->firstValue;
    for (int32_t i = 0; value != nullptr && i < index; ++i)
        value = value->next;
    return value != nullptr ? value->Text() : nullptr;
}

void BootConfigData::AddValue(const char* key, const char* value)
{
    KeyNode* node = FindOrAddKey(key, std::strlen(key));
    if (value != nullptr)
        AppendValue(node, value, std::strlen(value));
}

void BootConfigData::ReplaceValues(const char* key, const char* value)
{
    KeyNode* node = FindOrAddKey(key, std::strlen(key));
    FreeValues(node);
    if (value != nullptr)
        AppendValue(node, value, std::strlen(value));
}

void BootConfigData::RemoveAll()
{
    KeyNode* node = m_FirstKey;
    while (node != nullptr)
    {
        KeyNode* next = node->next;
        FreeValues(node);
        std::free(node);
        node = next;
    }
    m_FirstKey = nullptr;
}

// One "key=value" per line. A line without "=" names a key without value; it never takes
// the following line as its value.
void BootConfigData::ParseText(const char* text)
{
    const char* p = text;
    for (;;)
    {
        while (IsWhiteSpace(*p))
            ++p;
        if (*p == 0)
            return;

        const char* key = p;
        while (*p != 0 && *p != '=' && !IsLineEnd(*p))
            ++p;
        const char* keyEnd = p;
        while (keyEnd > key && IsBlank(keyEnd[-1]))
            --keyEnd;
        KeyNode* node = FindOrAddKey(key, uint64_t(keyEnd - key));
        if (*p != '=')
            continue;

        ++p;
        while (IsBlank(*p))
            ++p;
        const char* value = p;
        while (*p != 0 && !IsLineEnd(*p))
            ++p;
        const char* valueEnd = p;
        while (valueEnd > value && IsBlank(valueEnd[-1]))
            --valueEnd;
        AppendValue(node, value, uint64_t(valueEnd - value));
    }
}

// "-name" starts the key "name" and drops the values the file gave it; every other argument
// ("-" alone and negative numbers too) is a value of the current key, at first the empty key.
void BootConfigData::AddArguments(const char* const* arguments, int32_t argumentCount)
{
    const char* key = "";
    for (int32_t i = 0; i < argumentCount; ++i)
    {
        const char* argument = arguments[i];
        if (argument == nullptr)
            continue;
        if (argument[0] == '-' && argument[1] != 0 && !(argument[1] >= '0' && argument[1] <= '9'))
        {
            key = argument + 1;
            ReplaceValues(key, nullptr);
        }
        else
        {
            AddValue(key, argument);
        }
    }
}

void BootConfigData::LoadArguments(const char* const* arguments, int32_t argumentCount)
{
    RemoveAll();
    AddArguments(arguments, argumentCount);
}

bool BootConfigData::LoadFile(const char* const* arguments, int32_t argumentCount, const char* pathFormat, ...)
{
    va_list formatArguments;
    va_start(formatArguments, pathFormat);
    core::string path = VFormatString(pathFormat, formatArguments);
    va_end(formatArguments);

    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;

    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
    {
        std::fclose(file);
        ErrorString(FormatString("Boot config '%s' is not a regular file", path.c_str()).c_str());
        return false;
    }

    const uint64_t length = uint64_t(info.st_size);
    char stackBuffer[kStackFileBytes + 1];
    char* buffer = stackBuffer;
    if (length > kStackFileBytes)
        buffer = static_cast<char*>(REDER_MALLOC(kMemTempAlloc, length + 1));

    const bool readAll = std::fread(buffer, 1, length, file) == length;
    std::fclose(file);
    if (readAll)
    {
        buffer[length] = 0;
        RemoveAll();
        ParseText(buffer);
        AddArguments(arguments, argumentCount);
    }
    else
    {
        ErrorString(FormatString("Failed to read boot config '%s'", path.c_str()).c_str());
    }

    if (buffer != stackBuffer)
        REDER_FREE(kMemTempAlloc, buffer);
    return readAll;
}

BootConfigData& GetBootConfigData()
{
    static BootConfigData s_BootConfig;
    return s_BootConfig;
}

void LoadBootConfigAtStartup(const char* bundlePath, int32_t processArgumentCount, const char* const* processArguments)
{
    const int32_t count = processArgumentCount > 1 ? processArgumentCount - 1 : 0;
    const char* const* arguments = count > 0 ? processArguments + 1 : nullptr;
    BootConfigData& store = GetBootConfigData();
    if (!store.LoadFile(arguments, count, "%s/%s/%s", bundlePath, "Data", "boot.config"))
    {
        WarningString("no boot config - using default values");
        store.LoadArguments(arguments, count);
    }
}
