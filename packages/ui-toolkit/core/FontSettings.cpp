#include "packages/ui-toolkit/core/FontSettings.h"

#include <algorithm>
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::UI
{
namespace
{
constexpr int32_t kMaxFontSize = 300;
} // namespace

Ref<FontSettings> FontSettings::Default()
{
    Ref<FontSettings> settings = New<FontSettings>();
    settings->fontSize = 14;
    settings->bestFitMinSize = 10;
    settings->bestFitMaxSize = 40;
    settings->richText = true;
    settings->lineSpacing = 1.0f;
    return settings;
}

void FontSettings::OnAfterDeserialize()
{
    fontSize = std::clamp(fontSize, 0, kMaxFontSize);
    bestFitMinSize = std::clamp(bestFitMinSize, 0, fontSize);
    bestFitMaxSize = std::clamp(bestFitMaxSize, fontSize, kMaxFontSize);
}

REDER_CLASS_BEGIN(FontSettings, "RederEngine.UI", "FontSettings")
    d.Flags(kTypeAttributeSerializable);
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_FIELD_ACCESS(font, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(fontSize, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(fontStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(bestFit, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(bestFitMinSize, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(bestFitMaxSize, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(alignment, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(alignByGlyphs, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(richText, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(horizontalOverflow, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(verticalOverflow, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(lineSpacing, kFieldPrivate).Attribute<SerializeField>();
    REDER_METHOD(Default);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()
} // namespace RederEngine::UI
