#include "game/world/shapes/SpriteSheetEntry.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void SpriteSheetEntry::Prepare()
{
    frame = RederEngine::Object::OperatorBool(sheet) ? sheet->GetFrame(spriteName) : nullptr;
    if (frame)
        sprite = sheet->CreateSprite(frame);
}

REDER_CLASS_BEGIN(SpriteSheetEntry, "", "SpriteSheetEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(sheet);
    REDER_FIELD(spriteName);
    REDER_FIELD(target);
    REDER_FIELD(tag);
    REDER_FIELD(frame);
    REDER_FIELD(scale);
    REDER_FIELD(sprite);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Frame);
    REDER_METHOD(get_Sprite);
    REDER_METHOD(get_Tag);
REDER_CLASS_END()
