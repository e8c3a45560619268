// LevelRunState: one run of a map, with the runs of the sub-maps it opened. A level end counts
// the root run's own items and every child's.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"

class LevelRunState final : public System::Object
{
    REDER_CLASS(LevelRunState, System::Object);
    using Children = System::Collections::Generic::Dictionary<int32_t, LevelRunState>;

    void ctor();
    // Copies every field but the parent; the slot list gets its own copy, children are shared.
    void ctor(const Ref<LevelRunState>& source);

    float GetCollectedValue();
    void SetCollectedValue(float value);
    Ref<LevelRunState> GetRoot();
    int32_t GetTotal();
    float GetChildrenSum();
    Ref<Children> GetChildren();
    // Clears the list and adds, ascending, the set bits 0 ... 4 of the value rounded to the
    // nearest integer.
    static void BitsToIndices(float value, const Ref<System::Collections::Generic::List<int32_t>>& into);

    int32_t runValue;
    int32_t tallyA;
    int32_t ownCount;
    int32_t tallyB;
    Ref<Children> children;
    Ref<LevelRunState> parent;
    bool returned;
    int32_t tallyC; // deliveries (LevelRuntime::CountDelivery)
    bool flagged;
    Ref<System::Collections::Generic::List<int32_t>> collectedSlots;
};
