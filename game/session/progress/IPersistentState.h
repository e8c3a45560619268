// What a level keeps of an object between a snapshot and its restore: a state object, and the bits
// the object stores in the level's progress record.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedObject.h"

class IPersistentState
{
    REDER_INTERFACE(IPersistentState);
    virtual Ref<System::Object> GetState() = 0;
    virtual void SetState(Ref<System::Object> state) = 0;
    // The bits this object keeps; each write or read advances the offset by that many.
    virtual int32_t BitCount() = 0;
    virtual void WriteBits(Ref<System::Array<bool>> bits, int32_t& offset) = 0;
    virtual void ReadBits(Ref<System::Array<bool>> bits, int32_t& offset) = 0;
};
