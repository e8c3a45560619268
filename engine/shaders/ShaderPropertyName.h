// Shader property names as small integers. Run-time names are numbered from 0 ("" is always 0) in
// order of first registration; built-in names carry their table in the two top bits (0x40000000
// vectors, 0x80000000 matrices, 0xC0000000 textures). -1 is "not initialised".
#pragma once
#include <cstdint>

struct ShaderPropertyName
{
    int32_t index = -1;

    // The handle must hold -1. While the name table does not exist the registration is queued
    // (the text is not copied: it must outlive the process's tables) and the handle receives its
    // ID when the table is created, and again after each re-creation.
    void Init(const char* name);
    // "<noninit>" for -1 and for IDs that name nothing.
    const char* GetName() const;
};

int32_t GetShaderPropertyID(const char* name);
// The CRC-32 of the name's bytes, masked to 28 bits.
uint32_t GetShaderPropertyNameHash(const char* name);
// The ID of a registered name with this hash (the last in name order wins), or -1.
int32_t FindShaderPropertyIDByHash(uint32_t hash);

void CreateShaderPropertyNameTable();
void DestroyShaderPropertyNameTable();
bool IsShaderPropertyNameTableCreated();
