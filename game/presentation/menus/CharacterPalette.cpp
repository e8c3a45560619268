#include "game/presentation/menus/CharacterPalette.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/DecorationPieceBuilder.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/decoration/PlacedSet.h"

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
    Ref<PlacedSet> painter = Painter();
    if (!painter)
    {
        const RederEngine::Vector3 point = get_LocalPoint();
        const std::string text = "The character given to " + GetType()->get_Name()->ToUtf8() + " at (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                                 ") has no palettes to paint; no palette is applied.";
        RederEngine::Debug::LogError(Str(text.c_str()), this);
        ThrowNew<System::InvalidOperationException>(Str(text.c_str()));
    }
    if (paletteIndex >= 0)
        painter->ApplyPalette(paletteIndex, PaletteAt(painter, paletteIndex));
}

void CharacterPalette::BlendTo(int32_t index)
{
    if (!character)
        ThrowNew<System::NullReferenceException>();
    Ref<PlacedSet> painter = Painter();
    if (!painter)
        ThrowNew<System::NullReferenceException>();
    painter->TransitionTo(index, PaletteAt(painter, index), blendTime);
}

Ref<System::Object> CharacterPalette::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 0)
        SetCharacter(value ? Cast<RederEngine::Component>(value) : nullptr);
    else if (inputId == 1)
        BlendTo(RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value)));
    return nullptr;
}

Ref<PlacedSet> CharacterPalette::Painter()
{
    if (!RederEngine::Object::OperatorBool(character))
        return nullptr;
    Ref<DecorationPieceBuilder> builder = character->GetComponent<DecorationPieceBuilder>();
    return RederEngine::Object::OperatorBool(builder) ? builder->placedSet : nullptr;
}

Ref<LayoutPalette> CharacterPalette::PaletteAt(const Ref<PlacedSet>& painter, int32_t index)
{
    Ref<System::Array<LayoutPalette>> palettes = painter->layout->palettes;
    if (index < 0 || index >= palettes->get_Length())
        ThrowNew<System::IndexOutOfRangeException>();
    return (*palettes)[index];
}

REDER_CLASS_BEGIN(CharacterPalette, "", "CharacterPalette")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_ClassText);
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(blendTime);
    REDER_FIELD(paletteIndex);
    REDER_FIELD_ACCESS(character, kFieldPrivate);
    REDER_METHOD(SetCharacter);
    REDER_METHOD(BlendTo);
    REDER_METHOD(OnInput);
REDER_CLASS_END()
