#include "engine/ui/text/Font.h"
#include <algorithm>
#include <cmath>
#include "engine/serialize/TransferImplement.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/materials/Material.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/FreeTypeLibrary.h"
#include "engine/ui/text/TextRenderingModule.h"

namespace TextRendering
{
namespace
{
void (*s_TextureRebuiltHandler)(Font&) = nullptr;

void InitFontClass() { InitFreeType(); }
void CleanupFontClass() { CleanupFreeType(); }
} // namespace

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Font, "Font", "TextRendering", 128, kTypeConcrete, InitFontClass, nullptr, CleanupFontClass)
REDER_IMPLEMENT_TRANSFER(Font)

Font::Font(MemLabelId label)
    : NamedObject(label), m_FallbackFonts(label), m_Impl(std::make_unique<FontImpl>()), m_GlyphTexture(std::make_unique<Texture2DGlyphTexture>(*this))
{
    m_Impl->m_FontSize = 0;
    m_Impl->owner = this;
    m_Impl->m_Texture = m_GlyphTexture.get();
}

void SetFontTextureRebuiltHandler(void (*handler)(Font& font)) { s_TextureRebuiltHandler = handler; }

bool Font::GetCharacterInfoForScript(uint32_t code, CharacterInfo& out, int32_t size, int32_t style)
{
    FontImpl& impl = *m_Impl;
    if (!impl.TouchCachedCharacter(code, size, style, nullptr, 1.0f))
        return false;
    out = CharacterInfo();
    out.index = code;
    out.size = size;
    out.style = style;
    impl.GetCharacterRects(code, size, style, out.vert, out.uv, out.flipped, nullptr, 1.0f);
    out.advance = impl.GetCharacterAdvance(code, size, style, nullptr, 1.0f);
    return true;
}

void Font::InvokeTextureRebuilt()
{
    if (s_TextureRebuiltHandler != nullptr)
        s_TextureRebuiltHandler(*this);
}

Font::~Font() = default;

void Font::CleanupBeforeDestroy()
{
    ReleaseImpl();
    Super::CleanupBeforeDestroy();
}

void Font::ReleaseImpl()
{
    DropCachedTextLayoutsOf(GetInstanceID());
    m_Impl.reset();
}

void Font::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Impl->m_Tracking = 1.0f;
    m_Impl->m_AsciiStartOffset = 0;
    m_Impl->m_ConvertCase = 0;
    m_Impl->m_LineSpacing = 0.1f;
}

InstanceID Font::GetTextureInstanceID() const
{
    if (Texture* texture = m_Texture.Resolve())
        return texture->GetInstanceID();
    Material* material = m_DefaultMaterial.Resolve();
    if (material == nullptr)
        return 0;
    // The stored property, so a shader without "_MainTex" logs nothing.
    const auto& textures = material->GetSavedProperties().m_TexEnvs;
    auto mainTex = textures.find(GetShaderPropertyID("_MainTex"));
    Texture* texture = mainTex != textures.end() ? mainTex->second.m_Texture.Resolve() : nullptr;
    return texture != nullptr ? texture->GetInstanceID() : InstanceID(0);
}

void AppendGridFontCells(FontImpl& impl, int32_t countX, int32_t countY, const dynamic_array<StoredCodeKerning>& kerning)
{
    if (countX <= 0 || countY <= 0)
        return;
    int64_t cells = std::min<int64_t>(int64_t(countX) * int64_t(countY), kMaxGridCells);
    for (int64_t i = 0; i < cells; ++i)
    {
        int64_t column = i % countX, row = i / countX;
        CharacterInfo info;
        info.index = uint32_t(i);
        info.uv = Rectf(float(column) / float(countX), 1.0f - float(row + 1) / float(countY), 1.0f / float(countX), 1.0f / float(countY));
        info.vert = Rectf(0, 0, 1, -1);
        info.advance = 1.0f;
        for (const StoredCodeKerning& k : kerning)
            if (int64_t(k.first) - impl.m_AsciiStartOffset == i)
                info.advance = k.second;
        impl.m_CharacterRects.push_back(info);
    }
}

void Font::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    FontImpl& impl = *m_Impl;
    impl.m_Name = GetName();
    if (impl.m_PixelScale < 0.0f)
    {
        Texture* texture = ObjectCast<Texture>(ResolveInstanceID(GetTextureInstanceID()));
        float width = texture != nullptr ? float(texture->GetDataWidth()) : 0.0f;
        impl.m_PixelScale = width > 0.0f ? -impl.m_PixelScale / width : 1.0f;
        for (CharacterInfo& info : impl.m_CharacterRects)
        {
            info.vert = Rectf(0, 0, 1.0f / impl.m_PixelScale, -1.0f / impl.m_PixelScale);
            info.advance /= impl.m_PixelScale;
        }
        impl.m_LineSpacing /= impl.m_PixelScale;
    }
    impl.RebuildCharacterLookup();
    if (impl.IsDynamic())
    {
        if (impl.m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            impl.m_FontNames.push_back("Arial");
        }
        impl.LoadFontDataFaces();
        impl.ResetGlyphTexture();
        if (mode == kAwakeDefault || (mode & 1) != 0)
            InvokeTextureRebuilt();
    }
    if ((mode & 1) == 0)
        RefreshAllTextMeshes();
}
namespace
{
// Alpha8 UNorm: one byte per pixel, the glyph cache's pixels as they are.
constexpr int kGlyphGraphicsFormat = 54;

bool UpdatesThroughMemoryCopy() { return GetGraphicsCaps().updatesTexturesThroughMemoryCopy; }

// Renderer kinds whose textures are uploaded again on every re-creation.
bool ReuploadsOnReset(GfxDevice* device)
{
    const int kind = device != nullptr ? int(device->GetRenderer()) : 0;
    return kind == 8 || kind == 11 || kind == 16 || kind == 17;
}
} // namespace

Texture* Texture2DGlyphTexture::ResolveTexture() const
{
    return ObjectCast<Texture>(ResolveInstanceID(m_Font != nullptr ? m_Font->GetTextureInstanceID() : m_Texture));
}

bool Texture2DGlyphTexture::Resolves() const { return ResolveTexture() != nullptr; }

int32_t Texture2DGlyphTexture::GetMaxTextureSize() const { return GetGraphicsCaps().maxTextureSize; }

bool Texture2DGlyphTexture::Reinitialize(int32_t width, int32_t height)
{
    Texture2D* texture = ObjectCast<Texture2D>(ResolveTexture());
    if (texture == nullptr)
        return false;
    const bool memoryCopy = UpdatesThroughMemoryCopy();
    // Without the memory-copy route the pixels live on the device only.
    texture->SetIsReadable(memoryCopy);
    const bool resized = texture->GetDataWidth() != width || texture->GetDataHeight() != height;
    if (!texture->InitStorage(width, height, kTexFormatAlpha8, 0, 1, 1))
        return false;
    GfxDevice* device = GetGfxDevice();
    if (ReuploadsOnReset(device) || resized || !texture->IsUploaded())
        texture->Apply(false, false);
    if (memoryCopy)
    {
        ImageReference image;
        if (texture->GetImageReference(image, 0, 0))
            for (int y = 0; y < image.GetHeight(); ++y)
                std::fill_n(image.GetRowPtr(y), size_t(image.GetWidth()), uint8_t(0));
        texture->Apply(false, false);
    }
    else if (device != nullptr)
    {
        const size_t bytes = size_t(width) * size_t(height);
        dynamic_array<uint8_t> zeros(kMemTempAlloc);
        zeros.resize_initialized(bytes, 0);
        device->UploadTexture2DSubData(texture->GetTextureID(), zeros.data(), int(bytes), 0, 0, 0, width, height, 0, kGlyphGraphicsFormat);
    }
    m_Dirty = false;
    return true;
}

void Texture2DGlyphTexture::UploadSubImage(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* pixels)
{
    Texture2D* texture = ObjectCast<Texture2D>(ResolveTexture());
    if (texture == nullptr)
        return;
    if (!UpdatesThroughMemoryCopy())
    {
        if (GfxDevice* device = GetGfxDevice())
            device->UploadTexture2DSubData(texture->GetTextureID(), pixels, width * height, 0, x, y, width, height, 0, kGlyphGraphicsFormat);
        return;
    }
    ImageReference image;
    if (!texture->GetImageReference(image, 0, 0) || image.GetFormat() != kTexFormatAlpha8)
        return;
    // Clipped to the image.
    for (int32_t row = 0; row < height; ++row)
    {
        int32_t ty = y + row;
        if (ty < 0 || ty >= image.GetHeight())
            continue;
        int32_t from = std::max(0, -x), to = std::min(width, image.GetWidth() - x);
        if (from < to)
            std::copy(pixels + size_t(row) * size_t(width) + size_t(from), pixels + size_t(row) * size_t(width) + size_t(to), image.GetRowPtr(ty) + x + from);
    }
    m_Dirty = true;
}

int32_t Texture2DGlyphTexture::GetWidth() const
{
    Texture* texture = ResolveTexture();
    return texture != nullptr ? texture->GetDataWidth() : 0;
}

int32_t Texture2DGlyphTexture::GetHeight() const
{
    Texture* texture = ResolveTexture();
    return texture != nullptr ? texture->GetDataHeight() : 0;
}

void Texture2DGlyphTexture::Commit()
{
    Texture2D* texture = ObjectCast<Texture2D>(ResolveTexture());
    if (m_Dirty && texture != nullptr)
        texture->Apply(false, false);
    m_Dirty = false;
}
} // namespace TextRendering
