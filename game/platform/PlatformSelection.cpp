#include "game/platform/PlatformSelection.h"

#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"

Ref<PlatformSelection> PlatformSelection::get_Instance()
{
    Statics& statics = StaticsOf<PlatformSelection>();
    if (!statics.instance)
        statics.instance = GameUtils::LoadAssetByName<PlatformSelection>(Str(kAssetName));
    return statics.instance;
}

int32_t PlatformSelection::PlatformCode()
{
    Ref<PlatformSelection> selection = get_Instance();
    return selection ? selection->SelectedIndex : 0;
}

REDER_CLASS_BEGIN(PlatformSelection, "", "PlatformSelection")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(SelectedIndex);
    REDER_METHOD(get_Instance);
    REDER_METHOD(PlatformCode);
REDER_CLASS_END()
