#include "game/services/platform/LabelAttribute.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

Ref<ListAsset> ListAsset::Create()
{
    Ref<ListAsset> asset = Cast<ListAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ListAsset>()));
    asset->items = New<System::Collections::Generic::List<System::Object>>();
    return asset;
}

REDER_CLASS_BEGIN(LabelAttribute, "", "LabelAttribute")
    REDER_FIELD(label);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ListAsset, "", "ListAsset")
    REDER_FIELD(items);
    REDER_METHOD(Create);
REDER_CLASS_END()
