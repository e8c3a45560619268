// RederEngine.UI.FontSettings: the serialized record of how a UI text sets its string (font,
// size, style, best fit, alignment, rich text, overflow, line spacing). Sizes read from stored
// data are clamped to what the text generator accepts.
#pragma once
#include <cstdint>
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/text/Font.h"

namespace RederEngine::UI
{
class FontSettings final : public System::Object, public ISerializationCallbackReceiver
{
    REDER_CLASS(FontSettings, System::Object);

    static Ref<FontSettings> Default();
    void OnBeforeSerialize() override {}
    // Size to 0..300, then the best-fit bounds around it.
    void OnAfterDeserialize() override;

    Ref<Font> font;
    int32_t fontSize;
    int32_t fontStyle;
    bool bestFit;
    int32_t bestFitMinSize;
    int32_t bestFitMaxSize;
    int32_t alignment;
    bool alignByGlyphs;
    bool richText;
    int32_t horizontalOverflow;
    int32_t verticalOverflow;
    float lineSpacing;
};
} // namespace RederEngine::UI
