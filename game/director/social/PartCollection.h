// PartCollection: the parts of a spawned object that keep level state or count collectibles, in
// component order, with calls broadcast to them.
#pragma once
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedList.h"

class PartCollection final : public System::Object
{
    REDER_CLASS(PartCollection, System::Object);
    void ctor(Ref<RederEngine::GameObject> object);
    Ref<System::Array<System::Object>> ReadStates();
    // Part i gets states[i]; states must have an entry for every part.
    void RestoreStates(Ref<System::Array<System::Object>> states);
    int32_t TotalCount();
    void ApplyFirst(Ref<System::Array<bool>> bits, int32_t& index);
    void ApplySecond(Ref<System::Array<bool>> bits, int32_t& index);

    Ref<System::Collections::Generic::List<System::Object>> stateParts;
    Ref<System::Collections::Generic::List<System::Object>> countedParts;
};
