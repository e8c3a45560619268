#include "game/levels/elements/PlateStyleStandIn.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/meshes/FrameAtlas.h"
#include "game/framework/utils/GameUtils.h"

Ref<StyleSettingsStandIn> StyleSettingsStandIn::get_Instance()
{
    Statics& statics = StaticsOf<StyleSettingsStandIn>();
    if (!RederEngine::Object::OperatorBool(statics.instance))
        statics.instance = GameUtils::LoadRegistryAsset<StyleSettingsStandIn>(Str(kAssetName));
    return statics.instance;
}

void StyleSettingsStandIn::set_Instance(Ref<StyleSettingsStandIn> value)
{
    StaticsOf<StyleSettingsStandIn>().instance = value;
}

REDER_CLASS_BEGIN(PlateStyleStandIn, "", "PlateStyleStandIn")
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

REDER_CLASS_BEGIN(StyleItemStandIn, "", "StyleItemStandIn")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(sheet);
    REDER_FIELD(frame);
    REDER_FIELD(angle);
    REDER_FIELD(scale);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(StyleSettingsStandIn, "", "StyleSettingsStandIn")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(plateStyles);
    REDER_FIELD(items);
    REDER_METHOD(get_Instance);
    REDER_METHOD(set_Instance);
    REDER_METHOD(get_PlateStyles);
REDER_CLASS_END()
