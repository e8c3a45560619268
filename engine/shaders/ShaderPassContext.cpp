#include "engine/shaders/ShaderPassContext.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"

namespace
{
ShaderPassContext* s_GlobalShaderPassContext = nullptr;

// Subpass inputs reach shaders as global textures.
void SetGlobalShaderTexture(int32_t propertyName, TextureID texture, int32_t dimension)
{
    if (s_GlobalShaderPassContext != nullptr)
        s_GlobalShaderPassContext->properties.SetTexture(propertyName, int32_t(texture), dimension, 0);
}
} // namespace

ShaderPassContext::ShaderPassContext() : properties(kMemShader)
{
}

void ShaderPassContext::CopyFrom(const ShaderPassContext& source)
{
    firstWord = source.firstWord;
    keywords = source.keywords;
    properties.CopyFrom(source.properties);
    passStencil = source.passStencil;
}

void CreateGlobalShaderState()
{
    if (s_GlobalShaderPassContext != nullptr)
        return;
    s_GlobalShaderPassContext = REDER_NEW(ShaderPassContext, kMemShader)();
    SetGlobalShaderTextureSetter(SetGlobalShaderTexture);
}

void DestroyGlobalShaderState()
{
    if (s_GlobalShaderPassContext == nullptr)
        return;
    SetGlobalShaderTextureSetter(nullptr);
    REDER_DELETE(s_GlobalShaderPassContext, kMemShader);
    s_GlobalShaderPassContext = nullptr;
}

ShaderPassContext* GetGlobalShaderPassContext()
{
    return s_GlobalShaderPassContext;
}
