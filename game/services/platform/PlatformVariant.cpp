#include "game/services/platform/PlatformVariant.h"
#include "game/services/platform/PlatformSelection.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"

Ref<PlatformVariant> PlatformVariant::get_Instance()
{
    Statics& statics = StaticsOf<PlatformVariant>();
    if (!statics.instance)
        statics.instance = GameUtils::LoadAssetByName<PlatformVariant>(Str(kAssetName));
    return statics.instance;
}

void PlatformVariant::Select()
{
    SelectFor(PlatformSelection::PlatformCode());
}

void PlatformVariant::SelectFor(int32_t platformIndex)
{
    selected = defaultEntry;
    for (int32_t i = 0; variants && i < variants->get_Length(); ++i)
        if ((*variants)[i] && (*variants)[i]->platformIndex == platformIndex)
        {
            selected = (*variants)[i];
            return;
        }
}

REDER_CLASS_BEGIN(PlatformVariantEntry, "", "PlatformVariantEntry")
    REDER_FIELD(platformIndex);
    REDER_FIELD(value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlatformVariant, "", "PlatformVariant")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(defaultEntry);
    REDER_FIELD(variants);
    REDER_FIELD(selected);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Select);
    REDER_METHOD(SelectFor);
    REDER_METHOD(get_Selected);
REDER_CLASS_END()

IntKeyedEntry IntKeyedEntry::Copy() const
{
    Ref<System::Array<System::Object>> copied = value ? System::Array<System::Object>::New(value->get_Length()) : Ref<System::Array<System::Object>>();
    for (int32_t i = 0; copied && i < copied->get_Length(); ++i)
        (*copied)[i] = (*value)[i];
    return IntKeyedEntry{key, copied};
}

void IntKeyedTable::ctor()
{
    entries = System::Array<IntKeyedEntry>::New(0);
    lookup = New<System::Collections::Generic::Dictionary<int32_t, System::Array<System::Object>>>();
}

void IntKeyedTable::OnAfterDeserialize()
{
    lookup->Clear();
    for (int32_t i = 0; entries && i < entries->get_Length(); ++i)
        lookup->set_Item((*entries)[i].key, (*entries)[i].value);
}

bool IntKeyedTable::TryGetValue(int32_t key, Ref<System::Array<System::Object>>& value)
{
    return lookup->TryGetValue(key, value);
}

REDER_VALUE_TYPE_BEGIN(IntKeyedEntry, "", "IntKeyedEntry")
    REDER_FIELD(key);
    REDER_FIELD(value);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(IntKeyedTable, "", "IntKeyedTable")
    REDER_IMPLEMENTS(RederEngine::ISerializationCallbackReceiver);
    REDER_FIELD(entries);
    REDER_FIELD(lookup);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()
