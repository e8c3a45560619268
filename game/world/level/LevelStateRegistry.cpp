#include "game/world/level/LevelStateRegistry.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "game/world/logic/CompoundInstanceElement.h"
#include "game/session/progress/IPersistentState.h"
#include "game/session/progress/ProgressStore.h"

namespace
{
// The level keeps the state of both kinds of state holders, in the level's order.
Ref<System::Object> StateOf(const Ref<System::Object>& item)
{
    if (const Ref<IStatefulObject> stateful = As<IStatefulObject>(item))
        return stateful->GetState();
    return Cast<IPersistentState>(item)->GetState();
}

void GiveState(const Ref<System::Object>& item, const Ref<System::Object>& state)
{
    if (const Ref<IStatefulObject> stateful = As<IStatefulObject>(item))
        stateful->SetState(state);
    else
        Cast<IPersistentState>(item)->SetState(state);
}
} // namespace

void LevelStateRegistry::ctor(const Ref<System::Array<System::Object>>& objects)
{
    stateful = New<System::Collections::Generic::List<System::Object>>();
    collectibles = New<System::Collections::Generic::List<System::Object>>();
    participants = New<System::Collections::Generic::List<System::Object>>();
    for (int32_t i = 0; objects && i < objects->get_Length(); ++i)
    {
        Ref<System::Object> item = (*objects)[i];
        if (As<IStatefulObject>(item) || As<IPersistentState>(item))
            stateful->Add(item);
        if (As<ICollectibleSet>(item))
            collectibles->Add(item);
        if (As<IPersistentState>(item))
            participants->Add(item);
    }
}

Ref<System::Array<System::Object>> LevelStateRegistry::GetStates()
{
    Ref<System::Array<System::Object>> states = System::Array<System::Object>::New(stateful->get_Count());
    for (int32_t i = 0; i < stateful->get_Count(); ++i)
        (*states)[i] = StateOf((*stateful)[i]);
    return states;
}

void LevelStateRegistry::SetStates(const Ref<System::Array<System::Object>>& states)
{
    for (int32_t i = 0; states && i < states->get_Length() && i < stateful->get_Count(); ++i)
        GiveState((*stateful)[i], (*states)[i]);
}

int32_t LevelStateRegistry::CountItems()
{
    int32_t total = 0;
    for (int32_t i = 0; i < collectibles->get_Count(); ++i)
        total += Cast<ICollectibleSet>((*collectibles)[i])->get_ItemCount();
    return total;
}

Ref<LevelSnapshot> LevelStateRegistry::MakeMarks()
{
    return New<LevelSnapshot>(participants);
}

bool LevelStateRegistry::ApplyMarks(const Ref<LevelSnapshot>& marks)
{
    return marks->ApplyTo(participants);
}

Ref<LevelStateRegistry> LevelStateRegistry::Over(const Ref<CompoundGroup>& group)
{
    Ref<LevelStateRegistry> registry = New<LevelStateRegistry>(Ref<System::Array<System::Object>>());
    for (int32_t i = 0; group->elements && i < group->elements->get_Length(); ++i)
        if (Is<IPersistentState>((*group->elements)[i]))
            registry->participants->Add((*group->elements)[i]);
    return registry;
}

Ref<System::Array<System::Object>> LevelStateRegistry::Collect()
{
    Ref<System::Array<System::Object>> states = System::Array<System::Object>::New(participants->get_Count());
    for (int32_t i = 0; i < participants->get_Count(); ++i)
        (*states)[i] = Cast<IPersistentState>((*participants)[i])->GetState();
    return states;
}

void LevelStateRegistry::Restore(Ref<System::Array<System::Object>> states)
{
    for (int32_t i = 0; i < participants->get_Count() && i < states->get_Length(); ++i)
        Cast<IPersistentState>((*participants)[i])->SetState((*states)[i]);
}

int32_t LevelStateRegistry::BitCount()
{
    int32_t count = 0;
    for (int32_t i = 0; i < participants->get_Count(); ++i)
        count += Cast<IPersistentState>((*participants)[i])->BitCount();
    return count;
}

void LevelStateRegistry::WriteBits(Ref<System::Array<bool>> bits, int32_t& offset)
{
    for (int32_t i = 0; i < participants->get_Count(); ++i)
        Cast<IPersistentState>((*participants)[i])->WriteBits(bits, offset);
}

void LevelStateRegistry::ReadBits(Ref<System::Array<bool>> bits, int32_t& offset)
{
    for (int32_t i = 0; i < participants->get_Count(); ++i)
        Cast<IPersistentState>((*participants)[i])->ReadBits(bits, offset);
}

REDER_CLASS_BEGIN(IStatefulObject, "", "IStatefulObject")
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ICollectibleSet, "", "ICollectibleSet")
    REDER_METHOD(get_ItemCount);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelStateRegistry, "", "LevelStateRegistry")
    REDER_FIELD(stateful);
    REDER_FIELD(collectibles);
    REDER_METHOD(GetStates);
    REDER_METHOD(SetStates);
    REDER_METHOD(CountItems);
    REDER_METHOD(MakeMarks);
    REDER_METHOD(ApplyMarks);
    REDER_FIELD(participants);
    REDER_METHOD(Over);
    REDER_METHOD(Collect);
    REDER_METHOD(Restore);
    REDER_METHOD(BitCount);
REDER_CLASS_END()
