// A temporary data folder holding GI files written by the kit stand-in's writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/hash/Hash128.h"

Hash128 HashFromHex(const char* hex32);
// Blocks the kit's allocator holds.
int64_t KitAllocations();

class GITestFolder
{
public:
    // Creates a data folder and makes it the host's data folder; GI files go in Data/GI/Scene.
    GITestFolder();
    ~GITestFolder();

    const std::string& DataFolder() const { return m_Data; }
    const std::string& SceneFolder() const { return m_Scene; }
    std::string PathOf(const Hash128& hash, const char* extension) const;

    void WriteFile(const Hash128& hash, const char* extension, const std::vector<uint8_t>& bytes) const;
    void DeleteFile(const Hash128& hash, const char* extension) const;
    // All six files of a system with a width x height output; the kit GUID is the input system
    // hash (the hash itself when none is given).
    void WriteSystem(const Hash128& hash, int32_t width, int32_t height, const Hash128* inputSystemHash = nullptr) const;
    void WriteProbeSet(const Hash128& hash, int32_t probeCount) const;

private:
    std::string m_Root;
    std::string m_Data;
    std::string m_Scene;
};
