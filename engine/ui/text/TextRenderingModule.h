// The text module's face to the rest of the engine: the interface other modules (the
// immediate-mode GUI) reach cached layouts through, the default font, the width query, and the
// start-up that ages the layout cache once a frame and purges it when glyph textures change.
#pragma once
#include <cstdint>
#include <string>
#include "engine/ui/text/CachedTextLayout.h"

namespace TextRendering
{
class Font;

class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    virtual CachedTextLayout& GetCachedTextLayout(const UTF16String& text, const CachedLayoutKey& key) = 0;
    virtual void GetCursorPosition(CachedTextLayout& layout, const Rectf& rect, int32_t index, float& x, float& y) = 0;
    virtual int32_t GetCursorIndex(CachedTextLayout& layout, const Rectf& rect, float pointX, float pointY) = 0;
    virtual void PurgeTextLayoutCache() = 0;
    virtual int32_t CountCharactersInWidth(FontImpl* font, const uint16_t* codes, int32_t count, int32_t size, int32_t style, float width) = 0;
};

// Start-up stores the module object in the engine's text rendering slot (GetTextRenderingInterface,
// engine/objects/ModuleInterfaces.h); clean-up empties it again.
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();

// The built-in "Arial.ttf" font, looked up in the built-in resources on every call; null without one.
Font* GetDefaultFont();
// -1 when a character has advance 0; else the count of characters whose advances fit the width.
int32_t CountCharactersInWidth(FontImpl& font, const uint16_t* codes, int32_t count, int32_t size, int32_t style, float width);
// Resets every dynamic font's glyph texture (their contents may be lost), then refreshes text once.
void RebuildAllDynamicFontTextures();
// Purges the layout cache and re-applies every text mesh.
void RefreshAllTextMeshes();
} // namespace TextRendering
