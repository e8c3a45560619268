// The objects whose state a snapshot keeps, and the participants whose bits the level's record
// keeps. Over a level it takes them in array order from the level's object list; over a
// compound instance, from the instance's elements.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"

class CompoundGroup;
class LevelSnapshot;

// A level object that hands its state to a snapshot and takes it back. The level's snapshot keeps
// the persistent-state participants the same way.
class IStatefulObject
{
    REDER_INTERFACE(IStatefulObject);
    virtual Ref<System::Object> GetState() = 0;
    virtual void SetState(Ref<System::Object> state) = 0;
};

// Items the player collects in a level; their marks reach the record as persisted state.
class ICollectibleSet
{
    REDER_INTERFACE(ICollectibleSet);
    virtual int32_t get_ItemCount() = 0;
};

class LevelStateRegistry final : public System::Object
{
    REDER_CLASS(LevelStateRegistry, System::Object);
    void ctor(const Ref<System::Array<System::Object>>& objects);
    Ref<System::Array<System::Object>> GetStates();
    // State i goes to stateful object i; missing states leave their objects as they are.
    void SetStates(const Ref<System::Array<System::Object>>& states);
    int32_t CountItems();
    // The persisted bits of every participant under their layout checksum.
    Ref<LevelSnapshot> MakeMarks();
    // The participants read the marks back unless both the checksum and the length differ.
    bool ApplyMarks(const Ref<LevelSnapshot>& marks);

    // The compound form: the group's elements that keep their state, in the group's order.
    static Ref<LevelStateRegistry> Over(const Ref<CompoundGroup>& group);
    Ref<System::Array<System::Object>> Collect();
    // Element i goes to the i-th participant; a shorter array leaves the rest as they are.
    void Restore(Ref<System::Array<System::Object>> states);
    int32_t BitCount();
    void WriteBits(Ref<System::Array<bool>> bits, int32_t& offset);
    void ReadBits(Ref<System::Array<bool>> bits, int32_t& offset);

    Ref<System::Collections::Generic::List<System::Object>> stateful;
    Ref<System::Collections::Generic::List<System::Object>> collectibles;
    Ref<System::Collections::Generic::List<System::Object>> participants;
};
