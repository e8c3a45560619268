// What a world loads beside its levels: load when an address is entered (the other address is the
// one left), unload when it is left (the other is the one entered), and whether an address has
// what it needs.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

class LevelAddress;

class IWorldContent
{
    REDER_INTERFACE(IWorldContent);
    virtual void LoadFor(Ref<LevelAddress> address, Ref<LevelAddress> other) = 0;
    virtual void UnloadFor(Ref<LevelAddress> address, Ref<LevelAddress> other) = 0;
    virtual bool IsAvailableFor(Ref<LevelAddress> address) = 0;
};
