// The user-data record given to the sound kit, and the weak handles (WeakPtr) of audio objects.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/core/memory/WeakPtr.h"

// What the sound kit carries as a sound's or channel's user data; a reader accepts it only when
// the tag matches the type it expects.
struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* owner = nullptr;
    const char* typeName = "";
};

// The tag of a type: the CRC-32 of its type name, computed once.
uint32_t SoundUserDataTag(const char* typeName);
