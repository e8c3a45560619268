// The font asset (128): a custom font's fixed glyph table into a fixed texture, or a dynamic
// font carrying font file bytes and family names whose glyphs are rasterised on demand. The
// working state lives in its FontImpl; this object holds the references and the stored form.
#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/ui/text/FontImpl.h"

class Material;
class Texture;

namespace TextRendering
{
class Font : public NamedObject
{
    REDER_DECLARE_CLASS(Font, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit Font(MemLabelId label);
    ~Font() override;

    void ResetToDefaults() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    // Releases the implementation (ReleaseImpl) before the font goes.
    void CleanupBeforeDestroy() override;

    FontImpl& GetImpl() { return *m_Impl; }
    const FontImpl& GetImpl() const { return *m_Impl; }
    // False once the font is being destroyed.
    bool HasImpl() const { return m_Impl != nullptr; }
    bool IsDynamic() const { return m_Impl->IsDynamic(); }
    bool HasCharacter(uint32_t code) { return m_Impl->HasCharacter(code); }
    // A script's view of one glyph, cached on the way; false when the font cannot give it.
    bool GetCharacterInfoForScript(uint32_t code, CharacterInfo& out, int32_t size, int32_t style);
    InstanceID GetTextureInstanceID() const;
    // Calls the texture-rebuilt handler with this font.
    void InvokeTextureRebuilt();

    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    dynamic_array<PPtr<Font>> m_FallbackFonts;

private:
    // The implementation and the cached text layouts made with it go.
    void ReleaseImpl();

    std::unique_ptr<FontImpl> m_Impl;
    std::unique_ptr<GlyphTexture> m_GlyphTexture;
};

// A glyph texture on a Texture2D, 8-bit alpha: a font's (whatever its texture reference resolves
// to at each call) or a fixed one. Glyphs go to the device as sub-image uploads of their own
// rectangle; where the graphics capabilities route texture updates through the texture's memory
// copy, they are written into it and the texture is applied once per request that added glyphs.
class Texture2DGlyphTexture : public GlyphTexture
{
public:
    explicit Texture2DGlyphTexture(InstanceID texture) : m_Texture(texture) {}
    explicit Texture2DGlyphTexture(const Font& font) : m_Font(&font) {}
    bool Resolves() const override;
    int32_t GetMaxTextureSize() const override;
    bool Reinitialize(int32_t width, int32_t height) override;
    void UploadSubImage(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* pixels) override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void Commit() override;

private:
    Texture* ResolveTexture() const;

    const Font* m_Font = nullptr;
    InstanceID m_Texture = 0;
    bool m_Dirty = false;
};

// Called after a dynamic font's glyph texture was rebuilt (the managed texture-rebuilt event).
void SetFontTextureRebuiltHandler(void (*handler)(Font& font));

// The stored glyph record, version 2: 44 bytes in a binary stream.
struct StoredCharacterInfo
{
    uint32_t index = 0xFFFFFFFFu;
    Rectf uv;
    Rectf vert;
    float advance = 0;
    bool flipped = false;
    static const char* GetTypeString() { return "CharacterInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        // Older records stored only the quad; its width was the advance.
        if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
            advance = vert.width;
        else
            transfer.Transfer(advance, "advance");
        transfer.Transfer(flipped, "flipped", kMetaAlign);
    }
};

struct StoredKerningPair
{
    uint16_t first = 0, second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct StoredKerningEntry
{
    StoredKerningPair first;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct StoredCodeKerning
{
    int32_t first = 0;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

constexpr uint32_t kFontMetaHidden = 0x1;
constexpr int64_t kMaxGridCells = 65536;

// Cells of a grid font (stored before version 4), counted in 64 bits: negative or empty counts
// give none, more than 65,536 cells are cut there.
void AppendGridFontCells(FontImpl& impl, int32_t countX, int32_t countY, const dynamic_array<StoredCodeKerning>& kerning);

template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    FontImpl& impl = *m_Impl;
    transfer.Transfer(impl.m_LineSpacing, "m_LineSpacing");
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
        impl.m_LineSpacing += 1.0f;
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    float fontSize = float(impl.m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kFontMetaHidden);
    if constexpr (TransferFunction::kIsReading)
        impl.m_FontSize = std::isfinite(fontSize) ? int32_t(std::clamp(fontSize, -2147483648.0f, 2147483520.0f)) : 0;
    transfer.Transfer(m_Texture, "m_Texture", kFontMetaHidden | kMetaAlign);
    transfer.Transfer(impl.m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(impl.m_Tracking, "m_Tracking");
    transfer.Transfer(impl.m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(impl.m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(impl.m_ConvertCase, "m_ConvertCase");

    dynamic_array<StoredCharacterInfo> rects(kMemTempAlloc);
    if (!TransferFunction::kIsReading && !impl.IsDynamic())
        for (const CharacterInfo& info : impl.m_CharacterRects)
            rects.push_back(StoredCharacterInfo{info.index, info.uv, info.vert, info.advance, info.flipped});
    TransferArrayElementByElement(transfer, rects, "m_CharacterRects", 44);
    if (TransferFunction::kIsReading && !impl.IsDynamic())
    {
        impl.m_CharacterRects.clear();
        for (const StoredCharacterInfo& stored : rects)
        {
            CharacterInfo info;
            info.index = stored.index;
            info.uv = stored.uv;
            info.vert = stored.vert;
            info.advance = stored.advance;
            info.flipped = stored.flipped;
            impl.m_CharacterRects.push_back(info);
        }
    }

    int32_t kerningCount = int32_t(impl.m_KerningValues.size());
    if (transfer.BeginArray("m_KerningValues", "map", kerningCount, kFontMetaHidden))
    {
        dynamic_array<StoredKerningEntry> entries(kMemTempAlloc);
        if constexpr (TransferFunction::kIsReading)
        {
            if (IsStoredCountPlausible(transfer, kerningCount, 8, "m_KerningValues"))
                entries.resize_initialized(size_t(kerningCount));
        }
        else
        {
            for (const auto& k : impl.m_KerningValues)
                entries.push_back(StoredKerningEntry{StoredKerningPair{k.first.first, k.first.second}, k.second});
        }
        if constexpr (TransferFunction::kIsBuildingTypeTree)
        {
            StoredKerningEntry element;
            transfer.Transfer(element, "data");
        }
        else
        {
            for (StoredKerningEntry& entry : entries)
                transfer.Transfer(entry, "data");
        }
        transfer.EndArray();
        if constexpr (TransferFunction::kIsReading)
        {
            impl.m_KerningValues.clear();
            for (const StoredKerningEntry& entry : entries)
                impl.m_KerningValues.push_back({{entry.first.first, entry.first.second}, entry.second});
            std::sort(impl.m_KerningValues.begin(), impl.m_KerningValues.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            impl.m_KerningValues.erase(std::unique(impl.m_KerningValues.begin(), impl.m_KerningValues.end(),
                                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                                       impl.m_KerningValues.end());
        }
    }
    transfer.Transfer(impl.m_PixelScale, "m_PixelScale", kFontMetaHidden | kMetaAlign);

    dynamic_array<uint8_t> data(kMemTempAlloc);
    if constexpr (!TransferFunction::kIsReading)
        data.assign(impl.m_FontData.data(), impl.m_FontData.data() + impl.m_FontData.size());
    TransferArray(transfer, data, "m_FontData", 1, kFontMetaHidden);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        impl.m_FontData.assign(data.begin(), data.end());

    transfer.Transfer(impl.m_Ascent, "m_Ascent", kFontMetaHidden);
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(4))
        impl.m_Descent = impl.m_Ascent - impl.m_LineSpacing;
    else
        transfer.Transfer(impl.m_Descent, "m_Descent", kFontMetaHidden);
    transfer.Transfer(impl.m_DefaultStyle, "m_DefaultStyle", kFontMetaHidden);

    dynamic_array<core::string> names(kMemTempAlloc);
    if constexpr (!TransferFunction::kIsReading)
        for (const std::string& name : impl.m_FontNames)
            names.push_back(core::string(name.c_str()));
    TransferStringArray(transfer, names, "m_FontNames", kFontMetaHidden);
    if constexpr (TransferFunction::kIsReading)
    {
        impl.m_FontNames.clear();
        for (const core::string& name : names)
            impl.m_FontNames.push_back(std::string(name.c_str(), name.size()));
    }
    TransferArray(transfer, m_FallbackFonts, "m_FallbackFonts", 4, kFontMetaHidden);
    transfer.Align();
    transfer.Transfer(impl.m_FontRenderingMode, "m_FontRenderingMode");
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(3))
    {
        bool grid = false;
        transfer.Transfer(grid, "m_GridFont");
        if (grid)
        {
            int32_t countX = 0, countY = 0;
            transfer.Transfer(countX, "m_FontCountX");
            transfer.Transfer(countY, "m_FontCountY");
            if (countX > 0 && countY > 0)
                impl.m_PixelScale = -float(countX);
            dynamic_array<StoredCodeKerning> perCharacter(kMemTempAlloc);
            TransferArray(transfer, perCharacter, "m_PerCharacterKerning", 8);
            AppendGridFontCells(impl, countX, countY, perCharacter);
        }
    }
    transfer.Transfer(impl.m_UseLegacyBoundsCalculation, "m_UseLegacyBoundsCalculation", kFontMetaHidden);
    transfer.Transfer(impl.m_ShouldRoundAdvanceValue, "m_ShouldRoundAdvanceValue", kFontMetaHidden);
}
} // namespace TextRendering
