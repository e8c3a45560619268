#include "game/services/platform/PlatformSelection.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"

Ref<PlatformSelection> PlatformSelection::get_Instance()
{
    Statics& statics = StaticsOf<PlatformSelection>();
    if (!statics.instance)
    {
        statics.instance = GameUtils::LoadAssetByName<PlatformSelection>(Str(kAssetName));
        // The running platform is chosen once, when the asset first loads, so that every reader of
        // the index (asset enable hooks run before the director's start-up) sees the same choice.
        if (statics.instance)
            statics.instance->Select();
    }
    return statics.instance;
}

int32_t PlatformSelection::PlatformCode()
{
    Ref<PlatformSelection> selection = get_Instance();
    return selection ? selection->SelectedIndex : 0;
}

void PlatformSelection::ctor()
{
    overrideIndex = -1;
    entries = New<PlatformEntryList>();
    mappings = System::Array<PlatformMapping>::New(0);
}

int32_t PlatformSelection::Select()
{
    SelectedIndex = Resolve(RederEngine::Application::get_platform());
    return SelectedIndex;
}

int32_t PlatformSelection::Resolve(int32_t runtimePlatform)
{
    if (!get_OverrideMissing())
        return overrideIndex;
    for (int32_t i = 0; mappings && i < mappings->get_Length(); ++i)
        if ((*mappings)[i].runtimePlatform == runtimePlatform)
            return (*mappings)[i].platformIndex;
    return defaultIndex;
}

Ref<PlatformEntry> PlatformSelection::get_SelectedEntry()
{
    Ref<PlatformEntry> entry;
    return entries && entries->TryGetValue(SelectedIndex, entry) ? entry : Ref<PlatformEntry>();
}

bool PlatformSelection::get_OverrideMissing()
{
    Ref<PlatformEntry> entry;
    return !entries || !entries->TryGetValue(overrideIndex, entry);
}

REDER_VALUE_TYPE_BEGIN(PlatformMapping, "", "PlatformMapping")
    REDER_FIELD(runtimePlatform);
    REDER_FIELD(platformIndex);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(PlatformEntry, "", "PlatformEntry")
    REDER_FIELD(name);
    REDER_METHOD(get_Name);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlatformEntryList, "", "PlatformEntryList")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlatformSelection, "", "PlatformSelection")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(overrideIndex);
    REDER_FIELD(entries);
    REDER_FIELD(SelectedIndex);
    REDER_FIELD(mappings);
    REDER_FIELD(defaultIndex);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(PlatformCode);
    REDER_METHOD(Select);
    REDER_METHOD(Resolve);
    REDER_METHOD(get_SelectedEntry);
    REDER_METHOD(get_OverrideMissing);
    REDER_METHOD(get_SelectedIndex);
    REDER_METHOD(get_Entries);
    REDER_METHOD(get_OverrideIndex);
    REDER_METHOD(set_OverrideIndex);
REDER_CLASS_END()
