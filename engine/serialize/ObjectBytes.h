// Whole objects to and from bytes in the binary layout, and copies of an object's serialized
// state into another object of the same class.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class Object;

// Replaces the array's contents with the object's fields. False (logged) when writing failed.
bool WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t flags);
// Fills the object from the array. Reading fewer bytes than the array holds is accepted; reading
// past it gives zeros and false (logged).
bool ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags);
// Copies the source's serialized state into the destination, then checks and awakes it. Nothing
// happens (logged) when the classes, or the layouts of per-object classes, differ.
void CopyObjectData(Object& source, Object& destination);
