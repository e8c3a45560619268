#include "game/levels/elements/map/CharacterPalette.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/levels/elements/ElementMenuAttribute.h"

void PalettePainterStandIn::Apply(int32_t index)
{
    if (index < 0 || index >= paletteCount)
        ThrowNew<System::IndexOutOfRangeException>();
    shownIndex = index;
}

void PalettePainterStandIn::BlendTo(int32_t index, float duration)
{
    if (index < 0 || index >= paletteCount)
        ThrowNew<System::IndexOutOfRangeException>();
    blendFrom = shownIndex;
    shownIndex = index;
    blendStart = RederEngine::Time::get_time();
    blendDuration = duration;
}

void CharacterPalette::ctor()
{
    blendTime = 3.0f;
    paletteIndex = -1;
}

Ref<System::String> CharacterPalette::get_ClassText()
{
    return Str("character palette");
}

void CharacterPalette::SetCharacter(const Ref<RederEngine::Component>& value)
{
    character = value;
    Ref<PalettePainterStandIn> painter = Painter();
    if (!painter)
    {
        const RederEngine::Vector3 point = get_LocalPoint();
        const std::string text = "The character given to " + GetType()->get_Name()->ToUtf8() + " at (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                                 ") has no palette painter; no palette is applied.";
        RederEngine::Debug::LogError(Str(text.c_str()), this);
        ThrowNew<System::InvalidOperationException>(Str(text.c_str()));
    }
    if (paletteIndex >= 0)
        painter->Apply(paletteIndex);
}

void CharacterPalette::BlendTo(int32_t index)
{
    if (!character)
        ThrowNew<System::NullReferenceException>();
    Ref<PalettePainterStandIn> painter = Painter();
    if (!painter)
        ThrowNew<System::NullReferenceException>();
    painter->BlendTo(index, blendTime);
}

Ref<PalettePainterStandIn> CharacterPalette::Painter()
{
    if (!RederEngine::Object::OperatorBool(character))
        return nullptr;
    Ref<PalettePainterStandIn> painter = character->GetComponent<PalettePainterStandIn>();
    return RederEngine::Object::OperatorBool(painter) ? painter : nullptr;
}

REDER_CLASS_BEGIN(PalettePainterStandIn, "", "PalettePainterStandIn")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(paletteCount);
    REDER_FIELD(shownIndex);
    REDER_FIELD(blendFrom);
    REDER_FIELD(blendStart);
    REDER_FIELD(blendDuration);
    REDER_METHOD(Apply);
    REDER_METHOD(BlendTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterPalette, "", "CharacterPalette")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_ClassText);
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(blendTime);
    REDER_FIELD(paletteIndex);
    REDER_FIELD_ACCESS(character, kFieldPrivate);
    REDER_METHOD(SetCharacter);
    REDER_METHOD(BlendTo);
REDER_CLASS_END()
