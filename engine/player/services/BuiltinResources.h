// The engine's built-in resources: a fixed list of named objects (error shaders, the default
// font, primitive meshes, splash images, the GUI skin ...) inside the built-in resource file,
// found by name and exact class. The player's start-up maps the file's path to the data
// folder's "reder default resources".
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

class Object;
struct ManagedClass;
struct TypeRecord;
namespace System
{
class Object;
class Type;
} // namespace System

inline constexpr const char* kBuiltinResourceFilePath = "Library/reder default resources";

class BuiltinResourceTable
{
public:
    struct Entry
    {
        const char* name;
        const TypeRecord* type;
        int64_t localFileID;
        int32_t instanceID;
    };

    BuiltinResourceTable();

    // Fills the table with the entries whose classes this program registers.
    void Initialize();
    // 0 when there is no entry of exactly this class and name.
    int32_t GetInstanceID(const TypeRecord* type, const char* name) const;
    // The object, loaded when needed; null, with an error, when it cannot be had. Before
    // Initialize only "Soft.psd" and "Default-Material.mat" are looked up, other names give null
    // silently.
    Object* GetResource(const TypeRecord* type, const char* name) const;
    // Destroys the entry's object when it is in memory.
    void Unload(const TypeRecord* type, const char* name);
    // Destroys every entry's object that is in memory, then empties the table.
    void UnloadAll();

    const dynamic_array<Entry>& GetEntries() const { return m_Entries; }
    bool AcceptsAllNames() const { return m_AcceptsAllNames; }

private:
    const Entry* Find(const TypeRecord* type, const char* name) const;

    dynamic_array<Entry> m_Entries; // ordered by name, then persistent type ID
    core::string m_ResourceFilePath;
    bool m_AcceptsAllNames;
};

BuiltinResourceTable& GetBuiltinResourceTable();
// Called once by the engine's graphics start-up.
void InitializeBuiltinResources();

// The native side of Resources.GetBuiltinResource: an empty path throws ArgumentException
// "Invalid path"; an object whose managed class is not the requested one (or derived) gives null.
System::Object* GetScriptingBuiltinResource(System::Type* type, const char* path);
