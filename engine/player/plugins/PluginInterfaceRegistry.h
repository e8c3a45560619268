// Native plug-ins reach engine services through interface tables (plain tables of C functions),
// each identified by a 128-bit GUID. The registry maps GUIDs to tables and is itself offered as
// the four-function table PluginInterfaces. It is created and filled with the engine's own tables
// by the run-time initialisers and only read afterwards; there is no removal.
#pragma once
#include <cstdint>

struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;
};

// Interface tables are opaque to the registry.
struct PluginInterfaces
{
    void* (*LookupInterface)(const PluginInterfaceGUID* guid);
    // A GUID already present keeps its first table.
    void (*AddInterface)(const PluginInterfaceGUID* guid, void* table);
    void* (*LookupInterfaceByHalves)(uint64_t high, uint64_t low);
    void (*AddInterfaceByHalves)(uint64_t high, uint64_t low, void* table);
};

PluginInterfaces& GetPluginInterfaces();
