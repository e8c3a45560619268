// One overlap change between region items, and the listener told of it.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"

class RegionItem;

struct RegionPair
{
    Ref<RegionItem> item; // the other item
    bool entered;         // the overlap begins (true) or ends
};
REDER_VALUE_TYPE(RegionPair);

class IRegionListener
{
    REDER_INTERFACE(IRegionListener);
    virtual void OnRegionOverlap(RegionPair pair) = 0;
};
