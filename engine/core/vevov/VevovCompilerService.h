// The registry through which job code compiled ahead of time by the Vevov compiler reaches engine
// functions by name: the abort entry "burst_abort" and every internal call registered once the
// service exists. A lazily created global, made on first use.
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/core/containers/HashMap.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/ReadWriteSpinLock.h"

// Names hash with xxHash32 under the compiler's seed.
struct VevovNameHash
{
    static constexpr uint32_t kSeed = 0x8f37154b;
    using is_transparent = void;
    uint32_t operator()(std::string_view name) const;
};

using VevovFunctionMap = core::hash_map<core::string, const void*, VevovNameHash>;

class VevovCompilerService
{
public:
    // Registers "burst_abort" and starts mirroring internal-call registrations.
    VevovCompilerService();
    ~VevovCompilerService();
    VevovCompilerService(const VevovCompilerService&) = delete;
    VevovCompilerService& operator=(const VevovCompilerService&) = delete;

    // Inserts the name or replaces the function of an existing name.
    void AddFunction(const char* name, const void* function);
    // The function registered under the name, or null.
    const void* FindFunction(const char* name) const;

private:
    VevovFunctionMap m_Functions;
};

VevovCompilerService& GetVevovCompilerService();

// The second table, independent of the service and made empty at static initialisation: what
// fills it is the compiled job code's concern. Emptied, under the write lock, when the scripting
// domain unloads.
struct VevovSecondaryTable
{
    ReadWriteSpinLock lock;
    VevovFunctionMap functions{kMemManager};
};

VevovSecondaryTable& GetVevovSecondaryTable();
