#include "game/director/social/PartCollection.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/session/progress/IPersistentState.h"
#include "game/world/level/LevelStateRegistry.h"

void PartCollection::ctor(Ref<RederEngine::GameObject> object)
{
    stateParts = New<System::Collections::Generic::List<System::Object>>();
    countedParts = New<System::Collections::Generic::List<System::Object>>();
    Ref<System::Array<RederEngine::Component>> components = object->GetComponents<RederEngine::Component>();
    for (int32_t i = 0; components && i < components->get_Length(); ++i)
    {
        Ref<RederEngine::Component> component = (*components)[i];
        if (dynamic_cast<IStatefulObject*>(component.Get()) != nullptr)
            stateParts->Add(component);
        if (dynamic_cast<ICollectibleSet*>(component.Get()) != nullptr)
            countedParts->Add(component);
    }
}

Ref<System::Array<System::Object>> PartCollection::ReadStates()
{
    auto states = System::Array<System::Object>::New(stateParts->get_Count());
    for (int32_t i = 0; i < stateParts->get_Count(); ++i)
        (*states)[i] = dynamic_cast<IStatefulObject*>(stateParts->get_Item(i).Get())->GetState();
    return states;
}

void PartCollection::RestoreStates(Ref<System::Array<System::Object>> states)
{
    for (int32_t i = 0; i < stateParts->get_Count(); ++i)
        dynamic_cast<IStatefulObject*>(stateParts->get_Item(i).Get())->SetState((*states)[i]);
}

int32_t PartCollection::TotalCount()
{
    int32_t total = 0;
    for (int32_t i = 0; i < countedParts->get_Count(); ++i)
        total += dynamic_cast<ICollectibleSet*>(countedParts->get_Item(i).Get())->get_ItemCount();
    return total;
}

// A counted part that keeps no bits is the runtime's invalid-cast error, never a null call.
void PartCollection::ApplyFirst(Ref<System::Array<bool>> bits, int32_t& index)
{
    for (int32_t i = 0; i < countedParts->get_Count(); ++i)
        Cast<IPersistentState>(countedParts->get_Item(i))->WriteBits(bits, index);
}

void PartCollection::ApplySecond(Ref<System::Array<bool>> bits, int32_t& index)
{
    for (int32_t i = 0; i < countedParts->get_Count(); ++i)
        Cast<IPersistentState>(countedParts->get_Item(i))->ReadBits(bits, index);
}

REDER_CLASS_BEGIN(PartCollection, "", "PartCollection")
    REDER_FIELD(stateParts);
    REDER_FIELD(countedParts);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::GameObject>));
    REDER_METHOD(ReadStates);
    REDER_METHOD(RestoreStates);
    REDER_METHOD(TotalCount);
    REDER_METHOD(ApplyFirst);
    REDER_METHOD(ApplySecond);
REDER_CLASS_END()
