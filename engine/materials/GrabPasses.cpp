#include "engine/materials/GrabPasses.h"
#include <algorithm>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"

namespace
{
GrabPassEnvironment* s_GrabEnvironment = nullptr;
GrabRenderTexture* s_UnnamedGrab = nullptr;
GrabTextureTable* s_ActiveGrabTable = nullptr;

struct NamedGrab
{
    int32_t name;
    GrabRenderTexture* texture;
};
dynamic_array<NamedGrab> s_NamedGrabs(kMemShader);

GrabTextureDesc DescribeGrabTexture(const GrabCameraInfo& camera, const GrabTargetInfo* target, GrabRect& source)
{
    GrabTextureDesc desc;
    bool sRGB;
    if (target != nullptr)
    {
        desc.width = target->width;
        desc.height = target->height;
        desc.volumeDepth = target->volumeDepth;
        desc.dimension = target->dimension;
        desc.colorFormat = target->colorFormat;
        sRGB = target->sRGB;
        source = GrabRect{0, 0, target->width, target->height};
    }
    else
    {
        desc.width = camera.pixelRect.width;
        desc.height = camera.pixelRect.height;
        desc.colorFormat = camera.defaultColorFormat;
        sRGB = camera.sRGB;
        source = camera.pixelRect;
    }
    desc.flags = kGrabTextureBaseFlags;
    if (sRGB && GetGraphicsCaps().hasSRGBReadWrite)
        desc.flags |= kGrabTextureSRGB;
    if (desc.colorFormat != s_GrabEnvironment->GetBackBufferFormat())
        desc.flags |= kGrabTextureNonDefaultFormat;
    return desc;
}

void CopyGrab(GrabRenderTexture& texture, const GrabRect& rect)
{
    if (texture.memoryless)
    {
        ErrorString("Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless flag from Texture.");
        return;
    }
    GrabRect clipped = rect;
    ClipRectToTexture(texture.width, texture.height, clipped.x, clipped.y, clipped.width, clipped.height);
    s_GrabEnvironment->CopyFromCurrentTarget(texture, clipped);
}

void PublishGrabTexture(ShaderPropertySheet& sheet, int32_t name, const GrabRenderTexture& texture)
{
    ShaderTexturePropertyName property;
    property.name = name;
    sheet.SetTextureByIDWithSize(property, texture.textureID, texture.width, texture.height, texture.width > 0 ? 1.0f / float(texture.width) : 0.0f,
                                 texture.height > 0 ? 1.0f / float(texture.height) : 0.0f);
    sheet.SetTextureScaleOffset(property, Vector2f(1, 1), Vector2f(0, 0));
}
} // namespace

void SetGrabPassEnvironment(GrabPassEnvironment* environment)
{
    s_GrabEnvironment = environment;
}

GrabPassEnvironment* GetGrabPassEnvironment()
{
    return s_GrabEnvironment;
}

int32_t GetDefaultGrabTextureName()
{
    static const int32_t s_Name = GetShaderPropertyID("_GrabTexture");
    return s_Name;
}

GrabRenderTexture* GetGrabTexture(const GrabCameraInfo& camera, int32_t name, bool unnamed, bool grabNow, bool& alreadyGrabbed)
{
    alreadyGrabbed = false;
    if (s_GrabEnvironment == nullptr)
        return nullptr;
    GrabRect source;
    const GrabTextureDesc desc = DescribeGrabTexture(camera, s_GrabEnvironment->GetActiveTarget(), source);
    GrabRenderTexture* texture;
    if (unnamed)
    {
        if (s_UnnamedGrab != nullptr)
            s_GrabEnvironment->ReleaseTemporary(s_UnnamedGrab);
        s_UnnamedGrab = texture = s_GrabEnvironment->GetTemporary(desc);
    }
    else
    {
        for (const NamedGrab& grab : s_NamedGrabs)
        {
            if (grab.name == name)
            {
                alreadyGrabbed = true;
                return grab.texture;
            }
        }
        texture = s_GrabEnvironment->GetTemporary(desc);
        if (texture != nullptr)
            s_NamedGrabs.push_back(NamedGrab{name, texture});
    }
    if (texture != nullptr && grabNow)
        CopyGrab(*texture, source);
    return texture;
}

void GrabPassNow(int32_t name, ShaderPassContext& context)
{
    if (s_GrabEnvironment == nullptr)
        return;
    const GrabCameraInfo* camera = s_GrabEnvironment->GetCurrentCamera();
    if (camera == nullptr)
        return;
    const bool unnamed = name == -1;
    const int32_t textureName = unnamed ? GetDefaultGrabTextureName() : name;
    bool alreadyGrabbed = false;
    GrabRenderTexture* texture = GetGrabTexture(*camera, textureName, unnamed, true, alreadyGrabbed);
    if (texture != nullptr)
        PublishGrabTexture(context.properties, textureName, *texture);
}

void GrabTextureTable::Init(MemLabelId tableLabel)
{
    Clear();
    label = tableLabel;
}

void GrabTextureTable::Clear()
{
    for (auto& entry : entries)
        REDER_DELETE(entry.second, label);
    entries.clear();
}

bool PrepareGrabTexture(GrabTextureTable& table, int32_t name, const GrabCameraInfo& camera)
{
    const bool unnamed = name == -1;
    const int32_t textureName = unnamed ? GetDefaultGrabTextureName() : name;
    if (table.entries.count(textureName) != 0)
        return true;
    bool alreadyGrabbed = false;
    GrabRenderTexture* texture = GetGrabTexture(camera, textureName, unnamed, false, alreadyGrabbed);
    if (texture == nullptr)
        return false;
    GrabTextureEntry* entry = REDER_NEW(GrabTextureEntry, table.label)(table.label);
    entry->texture = texture;
    const GrabRect source = camera.target != nullptr ? GrabRect{0, 0, camera.target->width, camera.target->height} : camera.pixelRect;
    entry->rect = source;
    ClipRectToTexture(texture->width, texture->height, entry->rect.x, entry->rect.y, entry->rect.width, entry->rect.height);
    entry->flags = (unnamed ? 1u : 0u) | (alreadyGrabbed ? 2u : 0u);
    PublishGrabTexture(entry->properties, textureName, *texture);
    table.entries.emplace(textureName, entry);
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
    {
        ShaderTexturePropertyName property;
        property.name = textureName;
        global->properties.CopyTextureFrom(property, entry->properties);
    }
    return true;
}

void ApplyGrabFromTable(int32_t name, ShaderPassContext& context, GrabTextureTable& table)
{
    const int32_t textureName = name == -1 ? GetDefaultGrabTextureName() : name;
    auto found = table.entries.find(textureName);
    if (found == table.entries.end() || s_GrabEnvironment == nullptr)
        return;
    GrabTextureEntry& entry = *found->second;
    const bool namedAndGrabbed = (entry.flags & 3u) == 2u;
    if (!namedAndGrabbed)
    {
        CopyGrab(*entry.texture, entry.rect);
        entry.flags |= 2u;
    }
    ShaderTexturePropertyName property;
    property.name = textureName;
    context.properties.CopyTextureFrom(property, entry.properties);
}

void SetActiveGrabTextureTable(GrabTextureTable* table)
{
    s_ActiveGrabTable = table;
}

void ApplyGrabPass(int32_t name, ShaderPassContext& context)
{
    const int32_t textureName = name == -1 ? GetDefaultGrabTextureName() : name;
    if (s_ActiveGrabTable != nullptr && s_ActiveGrabTable->entries.count(textureName) != 0)
        ApplyGrabFromTable(name, context, *s_ActiveGrabTable);
    else
        GrabPassNow(name, context);
}

const GrabCameraInfo* GetCurrentGrabCamera()
{
    return s_GrabEnvironment != nullptr ? s_GrabEnvironment->GetCurrentCamera() : nullptr;
}

void ReleaseGrabTextures()
{
    if (s_GrabEnvironment != nullptr)
    {
        if (s_UnnamedGrab != nullptr)
            s_GrabEnvironment->ReleaseTemporary(s_UnnamedGrab);
        for (const NamedGrab& grab : s_NamedGrabs)
            s_GrabEnvironment->ReleaseTemporary(grab.texture);
    }
    ForgetGrabTextures();
}

void ForgetGrabTextures()
{
    s_UnnamedGrab = nullptr;
    s_NamedGrabs.clear();
}
