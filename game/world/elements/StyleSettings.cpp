#include "game/world/elements/StyleSettings.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/characters/rig/FrameAtlas.h"

Ref<StyleSettings> StyleSettings::get_Instance()
{
    Statics& statics = StaticsOf<StyleSettings>();
    if (!RederEngine::Object::OperatorBool(statics.instance))
        statics.instance = GameUtils::LoadRegistryAsset<StyleSettings>(Str(kAssetName));
    return statics.instance;
}

void StyleSettings::set_Instance(Ref<StyleSettings> value)
{
    StaticsOf<StyleSettings>().instance = value;
}

REDER_CLASS_BEGIN(PlateStyle, "", "PlateStyle")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(material);
    REDER_FIELD(colorA);
    REDER_FIELD(colorB);
    REDER_FIELD(animate);
    REDER_FIELD(pulsePeriod);
    REDER_FIELD(pressSoundId);
    REDER_FIELD(releaseSoundId);
    REDER_FIELD(sprites);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StyleItem, "", "StyleItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(sheet);
    REDER_FIELD(frame);
    REDER_FIELD(angle);
    REDER_FIELD(scale);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(StyleSettings, "", "StyleSettings")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(plateStyles);
    REDER_FIELD(items);
    REDER_METHOD(get_Instance);
    REDER_METHOD(set_Instance);
    REDER_METHOD(get_PlateStyles);
REDER_CLASS_END()
