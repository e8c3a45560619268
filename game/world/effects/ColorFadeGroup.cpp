#include "game/world/effects/ColorFadeGroup.h"

#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/CollectionUtil.h"

RederEngine::Color TextColorTarget::GetColour() { return mesh->get_color(); }
void TextColorTarget::SetColour(RederEngine::Color colour) { mesh->set_color(colour); }

void ColorFadeGroup::Build()
{
    const int32_t spriteCount = CollectionUtil::LengthOrZero(sprites);
    const int32_t textCount = CollectionUtil::LengthOrZero(texts);
    targets = System::Array<ColorTarget>::New(spriteCount + textCount);
    for (int32_t i = 0; i < spriteCount; ++i)
        (*targets)[i] = (*sprites)[i];
    for (int32_t i = 0; i < textCount; ++i)
        (*targets)[spriteCount + i] = (*texts)[i];
    for (int32_t i = 0; i < targets->get_Length(); ++i)
        (*targets)[i]->Capture();
}

void ColorFadeGroup::SetFade(float m)
{
    for (int32_t i = 0; i < targets->get_Length(); ++i)
    {
        Ref<ColorTarget> target = (*targets)[i];
        RederEngine::Color colour = target->baseColour;
        colour.a *= m;
        target->SetColour(colour);
    }
}

REDER_CLASS_BEGIN(ColorTarget, "", "ColorTarget")
    d.Flags(kTypeAttributeSerializable | kTypeAttributeAbstract);
    REDER_FIELD(baseColour);
    REDER_METHOD(GetColour);
    REDER_METHOD(SetColour);
    REDER_METHOD(Capture);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteColorTarget, "", "SpriteColorTarget")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(renderer);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TextColorTarget, "", "TextColorTarget")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(mesh);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColorFadeGroup, "", "ColorFadeGroup")
    REDER_FIELD(sprites);
    REDER_FIELD(texts);
    REDER_FIELD_ACCESS(targets, kFieldPrivate);
    REDER_FIELD(sizeIndex);
    REDER_METHOD(Awake);
    REDER_METHOD(Build);
    REDER_METHOD(SetFade);
REDER_CLASS_END()
