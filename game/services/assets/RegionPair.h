#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"

class RegionIndex;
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
