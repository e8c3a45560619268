#include "engine/shaders/ShaderPropertyName.h"
#include <cstring>
#include <map>
#include <string_view>
#include <vector>
#include "engine/core/hash/Crc32.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/threads/ReadWriteSpinLock.h"
#include "engine/gfx/BuiltinShaderParams.h"

namespace
{
constexpr int32_t kKindMask = int32_t(0xC0000000u);
constexpr int32_t kVectorKind = 0x40000000;
constexpr int32_t kMatrixKind = int32_t(0x80000000u);
constexpr int32_t kTextureKind = int32_t(0xC0000000u);

struct TextLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct PendingRegistration
{
    ShaderPropertyName* handle;
    const char* name;
};

// Keys are the table's own copies of the texts; the ID array points at the same copies.
std::map<const char*, int32_t, TextLess>* s_Names = nullptr;
std::vector<const char*>* s_IDToName = nullptr;
int32_t s_NextID = 0;
ReadWriteSpinLock s_Lock;
// Registrations made before the table exists; replayed by every creation. Grows past the
// customary 500 rather than dropping a name.
std::vector<PendingRegistration>& Pending()
{
    static std::vector<PendingRegistration> s_Pending;
    return s_Pending;
}

int32_t FindBuiltin(const char* name)
{
    int index = 0;
    if (FindBuiltinVectorParam(name, &index))
        return kVectorKind | index;
    if (FindBuiltinMatrixParamByName(name, &index))
        return kMatrixKind | index;
    if (FindBuiltinTextureParam(name, &index))
        return kTextureKind | index;
    return -1;
}
} // namespace

void ShaderPropertyName::Init(const char* name)
{
    if (s_Names == nullptr)
    {
        Pending().push_back({this, name});
        return;
    }
    if (std::strcmp(name, "<noninit>") == 0)
    {
        index = -1;
        return;
    }
    {
        ReadWriteSpinLock::AutoReadLock lock(s_Lock);
        auto found = s_Names->find(name);
        if (found != s_Names->end())
        {
            index = found->second;
            return;
        }
    }
    int32_t id = FindBuiltin(name);
    const bool builtin = id != -1;
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(REDER_MALLOC(kMemShader, length + 1));
    std::memcpy(copy, name, length + 1);

    ReadWriteSpinLock::AutoWriteLock lock(s_Lock);
    if (!builtin)
        id = s_NextID++;
    auto inserted = s_Names->emplace(copy, id);
    if (inserted.second)
    {
        if (!builtin)
            s_IDToName->push_back(copy);
    }
    else
    {
        // Another thread registered the name between the two locks.
        REDER_FREE(kMemShader, copy);
        if (!builtin)
            --s_NextID;
        id = inserted.first->second;
    }
    index = id;
}

const char* ShaderPropertyName::GetName() const
{
    if (index == -1)
        return "<noninit>";
    const int32_t kind = index & kKindMask;
    const int32_t slot = index & ~kKindMask;
    if (kind == kMatrixKind)
        return GetBuiltinMatrixName(slot);
    if (kind == kTextureKind)
        return GetBuiltinTextureName(slot);
    if (kind == kVectorKind)
        return GetBuiltinVectorName(slot);
    if (s_IDToName == nullptr)
        return "<noninit>";
    ReadWriteSpinLock::AutoReadLock lock(s_Lock);
    if (index >= 0 && size_t(index) < s_IDToName->size())
        return (*s_IDToName)[size_t(index)];
    return "<noninit>";
}

int32_t GetShaderPropertyID(const char* name)
{
    // A temporary handle must not wait in the pending list: it is gone before the table exists.
    if (s_Names == nullptr)
        return -1;
    ShaderPropertyName handle;
    handle.Init(name);
    return handle.index;
}

uint32_t GetShaderPropertyNameHash(const char* name)
{
    return ComputeCrc32(std::string_view(name)) & 0x0FFFFFFFu;
}

int32_t FindShaderPropertyIDByHash(uint32_t hash)
{
    int32_t result = -1;
    if (s_Names == nullptr)
        return result;
    ReadWriteSpinLock::AutoReadLock lock(s_Lock);
    for (const auto& entry : *s_Names)
    {
        if (GetShaderPropertyNameHash(entry.first) == hash)
            result = entry.second;
    }
    return result;
}

void CreateShaderPropertyNameTable()
{
    if (s_Names != nullptr)
        return;
    BuildBuiltinNameTables();
    s_Names = new std::map<const char*, int32_t, TextLess>();
    s_IDToName = new std::vector<const char*>();
    ShaderPropertyName empty;
    empty.Init("");
    std::vector<PendingRegistration>& pending = Pending();
    for (size_t i = 0; i < pending.size(); ++i)
    {
        const PendingRegistration registration = pending[i];
        registration.handle->index = -1;
        registration.handle->Init(registration.name);
    }
}

void DestroyShaderPropertyNameTable()
{
    if (s_Names == nullptr)
        return;
    for (const auto& entry : *s_Names)
        REDER_FREE(kMemShader, const_cast<char*>(entry.first));
    delete s_Names;
    s_Names = nullptr;
    delete s_IDToName;
    s_IDToName = nullptr;
    s_NextID = 0;
    DestroyBuiltinNameTables();
}

namespace
{
// Made before any shader, material or module reads a name; freed after the run-time clean-ups
// that run later in the reverse walk.
RuntimeInitializeAndCleanup s_PropertyNameTableLifetime([](void*) { CreateShaderPropertyNameTable(); },
                                                        [](void*) { DestroyShaderPropertyNameTable(); }, 0);
} // namespace

bool IsShaderPropertyNameTableCreated()
{
    return s_Names != nullptr;
}
