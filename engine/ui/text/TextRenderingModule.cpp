#include "engine/ui/text/TextRenderingModule.h"
#include <memory>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextMesh.h"

namespace TextRendering
{
namespace
{
class TextRenderingModule final : public ITextRendering
{
public:
    CachedTextLayout& GetCachedTextLayout(const UTF16String& text, const CachedLayoutKey& key) override
    {
        return TextRendering::GetCachedTextLayout(text, key);
    }
    void GetCursorPosition(CachedTextLayout& layout, const Rectf& rect, int32_t index, float& x, float& y) override
    {
        layout.GetCursorPosition(rect.x, rect.y, rect.width, rect.height, index, x, y);
    }
    int32_t GetCursorIndex(CachedTextLayout& layout, const Rectf& rect, float pointX, float pointY) override
    {
        return layout.GetCursorIndex(rect.x, rect.y, rect.width, rect.height, pointX, pointY);
    }
    void PurgeTextLayoutCache() override { TextRendering::PurgeTextLayoutCache(); }
    int32_t CountCharactersInWidth(FontImpl* font, const uint16_t* codes, int32_t count, int32_t size, int32_t style, float width) override
    {
        return font != nullptr ? TextRendering::CountCharactersInWidth(*font, codes, count, size, style, width) : -1;
    }
};

std::unique_ptr<TextRenderingModule> s_Module;

int32_t FrameFromTimeManager()
{
    TimeManager* time = FindTimeManager();
    return time != nullptr ? int32_t(time->GetFrameCount()) : 0;
}

FontImpl* DefaultFontImpl()
{
    Font* font = GetDefaultFont();
    return font != nullptr ? &font->GetImpl() : nullptr;
}

void PurgeLayouts() { PurgeTextLayoutCache(); }
} // namespace

void InitializeTextRenderingModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = std::make_unique<TextRenderingModule>();
    SetTextRenderingInterface(s_Module.get());
    SetTextFrameCounter(&FrameFromTimeManager);
    SetDefaultTextFontSource(&DefaultFontImpl);
    GetPlayerLoopFrameHooks().OnCleanupCachedData = &AgeTextLayoutCache;
    // Layouts hold font implementations: they go before the fonts do.
    if (!GetGlobalCallbacks().beforeCleanupAllObjects.IsRegistered(&PurgeLayouts))
        GetGlobalCallbacks().beforeCleanupAllObjects.RegisterCallback(&PurgeLayouts);
    // Glyphs drawn into a texture whose contents were lost are packed and drawn again.
    if (!GetTextureContentsLostCallbacks().IsRegistered(&RebuildAllDynamicFontTextures))
        GetTextureContentsLostCallbacks().RegisterCallback(&RebuildAllDynamicFontTextures);
}

void CleanupTextRenderingModule()
{
    if (s_Module == nullptr)
        return;
    GetGlobalCallbacks().beforeCleanupAllObjects.UnregisterCallback(&PurgeLayouts);
    GetTextureContentsLostCallbacks().UnregisterCallback(&RebuildAllDynamicFontTextures);
    if (GetPlayerLoopFrameHooks().OnCleanupCachedData == &AgeTextLayoutCache)
        GetPlayerLoopFrameHooks().OnCleanupCachedData = nullptr;
    SetDefaultTextFontSource(nullptr);
    SetTextFrameCounter(nullptr);
    SetTextRenderingInterface(nullptr);
    s_Module.reset();
    PurgeTextLayoutCache();
}

Font* GetDefaultFont()
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    if (table.GetInstanceID(TypeOf<Font>(), "Arial.ttf") == 0)
        return nullptr;
    return ObjectCast<Font>(table.GetResource(TypeOf<Font>(), "Arial.ttf"));
}

int32_t CountCharactersInWidth(FontImpl& font, const uint16_t* codes, int32_t count, int32_t size, int32_t style, float width)
{
    font.CacheCharacters(codes, count, 0, 0, nullptr, 1.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        float advance = font.GetCharacterAdvance(codes[i], size, style, nullptr, 1.0f);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return count;
}

void RebuildAllDynamicFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Font>(), fonts, false);
    for (Object* object : fonts)
    {
        FontImpl& impl = static_cast<Font*>(object)->GetImpl();
        if (impl.IsDynamic())
            impl.ResetGlyphTexture();
    }
    RefreshAllTextMeshes();
}

void RefreshAllTextMeshes()
{
    PurgeTextLayoutCache();
    dynamic_array<Object*> meshes(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<TextMesh>(), meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}
} // namespace TextRendering
