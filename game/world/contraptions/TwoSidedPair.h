// A pair of two sides to pick from, and a reader of keyed entries by index.
#pragma once
#include "api/core/RederEvent.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/world/relays/EventForwarder.h"

class PairQuery final : public DelegateOf<PairQuery, int32_t()>
{
    REDER_CLASS(PairQuery, System::MulticastDelegate);
};

// Holds two sides and works on the second (flag set) or the first.
class TwoSidedPair final : public System::Object
{
    REDER_CLASS(TwoSidedPair, System::Object);
    Ref<IPairSide> Pick(bool second) { return second ? secondSide : firstSide; }
    void Apply(bool second, Ref<System::Object> argument) { Pick(second)->Apply(argument); }
    int32_t Query(bool second) { return Pick(second)->Query(); }
    // The picked side's query as a delegate.
    Ref<PairQuery> Wrap(bool second);

    Ref<IPairSide> firstSide;
    Ref<IPairSide> secondSide;
};

class EntryPair final : public System::Object
{
    REDER_CLASS(EntryPair, System::Object);
    Ref<System::String> key;
    Ref<System::Object> value;
};

// The object of the entry at its index; an index outside the entries is the array's own error.
class IndexedEntryReader final : public System::Object
{
    REDER_CLASS(IndexedEntryReader, System::Object);
    void ctor();
    Ref<System::Object> get_Entry() { return (*entries)[index]->value; }

    int32_t index;
    Ref<System::Array<EntryPair>> entries;
};
