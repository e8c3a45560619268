// Shared set-up of the shader tests: the object model with the Shader classes, and the player
// settings whose colour space the sheets read.
#pragma once
#include <cstdint>

void CreateShaderTestPlayerSettings();
void DestroyShaderTestPlayerSettings();
void SetShaderTestColorSpace(int32_t colorSpace);

// Linear colour space for the scope's lifetime.
class LinearColorSpaceScope
{
public:
    LinearColorSpaceScope() { SetShaderTestColorSpace(1); }
    ~LinearColorSpaceScope() { SetShaderTestColorSpace(0); }
    LinearColorSpaceScope(const LinearColorSpaceScope&) = delete;
    LinearColorSpaceScope& operator=(const LinearColorSpaceScope&) = delete;
};
