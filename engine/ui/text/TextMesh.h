// A text shown in the 3D scene: each change fetches the matching cached layout, turns its
// vertices into the component's local space (y up) and rebuilds a hidden mesh, one sub-mesh per
// rich-text material, which the MeshRenderer on the same GameObject draws with the font's material.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Component.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/ui/text/Font.h"

class Mesh;
struct MessageData;

namespace TextRendering
{
// A colour stored as one "rgba" word, bytes r, g, b, a from the low end.
struct StoredColorRGBA
{
    uint32_t rgba = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(rgba, "rgba"); }
    ColorRGBA32 ToColor() const { return ColorRGBA32(uint8_t(rgba), uint8_t(rgba >> 8), uint8_t(rgba >> 16), uint8_t(rgba >> 24)); }
    static StoredColorRGBA From(ColorRGBA32 c) { return {uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24}; }
};

constexpr uint32_t kFontStyleMeta = 0x800000;
// Texts are cut here: 16-bit index buffers hold 16,384 quads.
constexpr size_t kMaxTextMeshBytes = 16383;

// The longest prefix of at most maxBytes bytes that ends on a whole UTF-8 character.
size_t CutToWholeUtf8(const char* text, size_t length, size_t maxBytes);

class CachedTextLayout;

// Writes a layout's quads into the mesh through p → (ox·s + s·x, oy·s − s·y, z0 + s·z) (the layout
// is y down, the mesh y up), one sub-mesh per material index; past 16,384 quads the mesh is emptied
// with an error.
void WriteTextLayoutToMesh(Mesh& mesh, const CachedTextLayout& layout, float offsetX, float offsetY, float scale, float offsetZ);

class TextMesh : public Reder::Component
{
    REDER_DECLARE_CLASS(TextMesh, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit TextMesh(MemLabelId label);
    ~TextMesh() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void ResetToDefaults() override;
    static void InitializeClass();

    Mesh& GetMesh();
    // m_Font, else the default font; null when neither is there.
    Font* GetFont() const;
    void SetupMeshRenderer();
    void ApplyToMesh();

    const core::string& GetText() const { return m_Text; }
    void SetText(const core::string& text);
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size);
    ColorRGBA32 GetColor() const { return m_Color.ToColor(); }
    void SetColor(ColorRGBA32 color);
    void SetFont(Font* font) { m_Font = PPtr<Font>(font); }

    float m_OffsetZ = 0.0f;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    float m_TabSize = 4.0f;
    int32_t m_FontStyle = 0;
    bool m_RichText = true;

private:
    void OnDidAddComponent(const MessageData& data);

    core::string m_Text;
    int32_t m_FontSize = 0;
    PPtr<Font> m_Font;
    StoredColorRGBA m_Color;
    InstanceID m_Mesh = 0;
};

template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TransferString(transfer, m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle", kFontStyleMeta);
    transfer.Transfer(m_RichText, "m_RichText", kMetaAlign);
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}
} // namespace TextRendering
