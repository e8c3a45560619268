// The registry through which job code compiled ahead of time by the Vevov compiler reaches engine
// functions by name: the abort entry "burst_abort" and every internal call registered once the
// service exists. A lazily created global, made on first use.
#pragma once
#include "engine/core/containers/HashMap.h"
#include "engine/core/string/CoreString.h"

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
    core::hash_map<core::string, const void*> m_Functions;
};

VevovCompilerService& GetVevovCompilerService();
