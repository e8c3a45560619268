#include "engine/ui/text/Font.h"
#include <algorithm>
#include <cmath>
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/Texture.h"
#include "engine/ui/text/FreeTypeLibrary.h"

namespace TextRendering
{
namespace
{
void InitFontClass() { InitFreeType(); }
void CleanupFontClass() { CleanupFreeType(); }
} // namespace

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Font, "Font", "TextRendering", 128, kTypeConcrete, InitFontClass, nullptr, CleanupFontClass)
REDER_IMPLEMENT_TRANSFER(Font)

Font::Font(MemLabelId label) : NamedObject(label), m_FallbackFonts(label), m_Impl(std::make_unique<FontImpl>())
{
    m_Impl->m_FontSize = 0;
}

Font::~Font() = default;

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
    return m_Texture ? m_Texture.GetInstanceID() : InstanceID(0);
}

void SyncFallbackFonts(Font& font)
{
    FontImpl& impl = font.GetImpl();
    impl.m_FallbackFonts.clear();
    for (const PPtr<Font>& fallback : font.m_FallbackFonts)
        if (Font* resolved = fallback.Resolve(); resolved != nullptr && resolved != &font)
            impl.m_FallbackFonts.push_back(&resolved->GetImpl());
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
        Texture* texture = m_Texture.Resolve();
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
    SyncFallbackFonts(*this);
    if (impl.IsDynamic())
    {
        if (impl.m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            impl.m_FontNames.push_back("Arial");
        }
        impl.LoadFontDataFaces();
        impl.ResetGlyphTexture();
    }
}
} // namespace TextRendering
