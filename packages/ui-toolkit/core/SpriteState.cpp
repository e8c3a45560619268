#include "packages/ui-toolkit/core/SpriteState.h"

#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::UI::SpriteState;
REDER_VALUE_TYPE_BEGIN(SpriteState, "RederEngine.UI", "SpriteState")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(m_HighlightedSprite, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(m_PressedSprite, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(m_DisabledSprite, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_METHOD(get_highlightedSprite);
    REDER_METHOD(set_highlightedSprite);
    REDER_METHOD(get_pressedSprite);
    REDER_METHOD(set_pressedSprite);
    REDER_METHOD(get_disabledSprite);
    REDER_METHOD(set_disabledSprite);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()
