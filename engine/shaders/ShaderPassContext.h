// The keywords and property values set for everything drawn: one global instance that engine
// code and scripts change on the main thread, and copies that render loops take of it.
#pragma once
#include <cstdint>
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertySheet.h"

struct ShaderPassContext
{
    ShaderPassContext();
    ShaderPassContext(const ShaderPassContext&) = delete;
    ShaderPassContext& operator=(const ShaderPassContext&) = delete;
    void CopyFrom(const ShaderPassContext& source);

    int32_t firstWord = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    bool passStencil = true;   // the pass application sets the pass's stencil state
};

void CreateGlobalShaderState();
void DestroyGlobalShaderState();
// Null outside graphics initialisation and shutdown.
ShaderPassContext* GetGlobalShaderPassContext();
