#include "game/world/contraptions/TwoSidedPair.h"
#include "game/world/relays/EventForwarder.h"

#include <limits>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"

Ref<PairQuery> TwoSidedPair::Wrap(bool second)
{
    Ref<IPairSide> side = Pick(second);
    return PairQuery::FromLambda([side] { return side->Query(); });
}

void IndexedEntryReader::ctor()
{
    index = -1;
    entries = System::Array<EntryPair>::New(0);
}

REDER_CLASS_BEGIN(PairQuery, "", "PairQuery")
REDER_CLASS_END()

REDER_CLASS_BEGIN(TwoSidedPair, "", "TwoSidedPair")
    REDER_FIELD(firstSide);
    REDER_FIELD(secondSide);
    REDER_METHOD(Pick);
    REDER_METHOD(Apply);
    REDER_METHOD(Query);
    REDER_METHOD(Wrap);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EntryPair, "", "EntryPair")
    REDER_FIELD(key);
    REDER_FIELD(value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IndexedEntryReader, "", "IndexedEntryReader")
    REDER_FIELD(index);
    REDER_FIELD(entries);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Entry);
REDER_CLASS_END()
