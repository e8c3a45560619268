#include "packages/ui-toolkit/core/FontRebuildTracker.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void FontRebuildTracker::Statics::cctor(Statics& statics)
{
    statics.s_Tracked = New<TextsByFont>();
    statics.s_Handler = Font::RebuiltHandler::FromLambda([](Ref<Font> font) { OnFontTextureRebuilt(font); });
}

void FontRebuildTracker::Track(Ref<Text> text)
{
    Ref<Font> font = text->GetFont();
    if (!IsAlive(font))
        return;
    Statics& statics = StaticsOf<FontRebuildTracker>();
    Ref<TextSet> texts;
    if (!statics.s_Tracked->TryGetValue(font, texts))
    {
        if (statics.s_Tracked->get_Count() == 0)
            Font::add_fontTextureRebuilt(statics.s_Handler);
        texts = New<TextSet>();
        statics.s_Tracked->Add(font, texts);
    }
    texts->Add(text);
}

void FontRebuildTracker::Untrack(Ref<Text> text)
{
    Ref<Font> font = text->GetFont();
    if (!IsAlive(font))
        return;
    Statics& statics = StaticsOf<FontRebuildTracker>();
    Ref<TextSet> texts;
    if (!statics.s_Tracked->TryGetValue(font, texts))
        return;
    texts->Remove(text);
    if (texts->get_Count() > 0)
        return;
    statics.s_Tracked->Remove(font);
    if (statics.s_Tracked->get_Count() == 0)
        Font::remove_fontTextureRebuilt(statics.s_Handler);
}

void FontRebuildTracker::OnFontTextureRebuilt(Ref<Font> font)
{
    Ref<TextSet> texts;
    if (!StaticsOf<FontRebuildTracker>().s_Tracked->TryGetValue(font, texts))
        return;
    for (const Ref<Text>& text : *texts)
        text->OnFontTextureRebuilt();
}

REDER_CLASS_BEGIN(FontRebuildTracker, "RederEngine.UI", "FontRebuildTracker")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Tracked);
    REDER_STATIC_FIELD(s_Handler);
    REDER_METHOD(Track);
    REDER_METHOD(Untrack);
    REDER_METHOD(OnFontTextureRebuilt);
REDER_CLASS_END()
} // namespace RederEngine::UI
